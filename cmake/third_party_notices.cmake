# Writes the third-party notices of the Windows zip: the notices of what is
# compiled into mission_planner.exe, each as its authors give it, taken at
# build time from the files of what is compiled in, so they are those of
# the very versions linked:
#   cmake -DTEMPLATE=packaging/windows/third-party-notices.txt.in -DOUT=...
#         -DPROJECT_VERSION=... -DUTF8PROC_LICENSE=.../LICENSE.md
#         -DMINGW_COPYRIGHT=/usr/share/doc/mingw-w64-x86-64-dev/copyright
#         -DGCC_COPYRIGHT=/usr/share/doc/gcc-mingw-w64-base/copyright
#         -DPROJECT_COPYRIGHT=debian/copyright -P third_party_notices.cmake
# From a Debian copyright file (machine-readable) it takes the paragraphs
# whose Files patterns are named, and the stand-alone License paragraphs
# they name.
cmake_minimum_required(VERSION 3.16)

foreach(input TEMPLATE UTF8PROC_LICENSE MINGW_COPYRIGHT GCC_COPYRIGHT PROJECT_COPYRIGHT)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "third-party notices: ${input} '${${input}}' does not exist (the Windows "
                        "build takes them from Debian's MinGW-w64 packages and utf8proc's source: "
                        "run 'bash scripts/setup.sh release')")
  endif()
endforeach()

# Text that a CMake list would split or group on, kept aside.
function(protect text out)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(unprotect text out)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<open>" "[" text "${text}")
  string(REPLACE "<close>" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The paragraphs of `file` whose Files field holds a pattern matching
# `files_regex` (matched against each pattern whole), then each stand-alone
# License paragraph their License fields name, in order.
function(debian_paragraphs file files_regex out)
  file(READ "${file}" text)
  protect("${text}" text)
  string(REGEX REPLACE "\n[ \t]*\n[ \t\n]*" ";" paragraphs "${text}")
  set(chosen "")
  set(names "")
  foreach(paragraph IN LISTS paragraphs)
    if(paragraph MATCHES "^License:[ \t]*([^\n]*)")
      string(STRIP "${CMAKE_MATCH_1}" name)
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(NOT DEFINED standalone_${key})
        set(standalone_${key} "${paragraph}")
      endif()
      continue()
    endif()
    if(NOT paragraph MATCHES "^Files:([^\n]*(\n[ \t][^\n]*)*)")
      continue()
    endif()
    string(REGEX REPLACE "[ \t\n]+" ";" patterns "${CMAKE_MATCH_1}")
    set(wanted FALSE)
    foreach(pattern IN LISTS patterns)
      if(pattern MATCHES "^(${files_regex})$")
        set(wanted TRUE)
      endif()
    endforeach()
    if(NOT wanted)
      continue()
    endif()
    list(APPEND chosen "${paragraph}")
    if(paragraph MATCHES "\nLicense:[ \t]*([^\n]*)")
      string(REGEX REPLACE ",?[ \t]+(or|and)[ \t]+" ";" licences "${CMAKE_MATCH_1}")
      foreach(name IN LISTS licences)
        string(REGEX REPLACE "[ \t]+with[ \t].*$" "" name "${name}")
        string(STRIP "${name}" name)
        list(APPEND names "${name}")
      endforeach()
    endif()
  endforeach()
  if(chosen STREQUAL "")
    message(FATAL_ERROR "${file} has no Files paragraph for '${files_regex}'")
  endif()
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    string(MAKE_C_IDENTIFIER "${name}" key)
    if(DEFINED standalone_${key})
      list(APPEND chosen "${standalone_${key}}")
    endif()
  endforeach()
  string(REPLACE ";" "\n\n" result "${chosen}")
  unprotect("${result}" result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(READ "${UTF8PROC_LICENSE}" UTF8PROC_NOTICE)
string(STRIP "${UTF8PROC_NOTICE}" UTF8PROC_NOTICE)

# The runtime (mingw-w64-crt) and winpthreads, not the headers or tools.
debian_paragraphs("${MINGW_COPYRIGHT}"
  "\\*|mingw-w64-crt/.*|mingw-w64-libraries/winpthreads/(\\*|include/.*|src/.*)" MINGW_NOTICES)

# GCC's copyright file is not machine-readable: the exception is the text
# from its title to the end of its last section.
file(READ "${GCC_COPYRIGHT}" gcc)
string(FIND "${gcc}" "GCC RUNTIME LIBRARY EXCEPTION" start)
string(FIND "${gcc}" "2. No Weakening of GCC Copyleft." last)
if(start LESS 0 OR last LESS start)
  message(FATAL_ERROR "${GCC_COPYRIGHT} does not hold the GCC Runtime Library Exception")
endif()
string(SUBSTRING "${gcc}" ${last} -1 tail)
string(FIND "${tail}" "\n\n\n" tail_end)
math(EXPR length "${last} + ${tail_end} - ${start}")
string(SUBSTRING "${gcc}" ${start} ${length} GCC_EXCEPTION)

debian_paragraphs("${PROJECT_COPYRIGHT}" "src/text/name_model\\*" WORD_LIST_NOTICES)

file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)

# A licence whose text a Debian copyright file leaves to the system's copy
# (/usr/share/common-licenses, which Windows has not) follows in full, once,
# at the end, and the pointer names that section instead.
string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" pointers "${text}")
list(REMOVE_DUPLICATES pointers)
set(full_texts "")
set(section 4)
foreach(pointer IN LISTS pointers)
  string(REPLACE "/usr/share/common-licenses/" "" name "${pointer}")
  if(NOT EXISTS "${pointer}")
    message(FATAL_ERROR "third-party notices: ${pointer} does not exist (Debian's base-files has it)")
  endif()
  math(EXPR section "${section} + 1")
  file(READ "${pointer}" licence)
  string(STRIP "${licence}" licence)
  string(APPEND full_texts "\n\n${section}. ${name} 전문 / The full text of ${name}\n\n${licence}\n")
  string(REPLACE "'${pointer}'" "section ${section} (${name}) of this file" text "${text}")
  string(REPLACE "${pointer}" "section ${section} (${name}) of this file" text "${text}")
endforeach()
string(STRIP "${text}" text)
file(WRITE "${OUT}" "${text}\n${full_texts}")
