# Writes the Debian changelog of the package from CHANGELOG.md, one entry
# per release, newest first, as dpkg-parsechangelog and lintian read it:
#   cmake -DIN=CHANGELOG.md -DOUT=changelog -DPACKAGE=mission-planner
#         -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# CHANGELOG.md's releases are headings "## VERSION (YYYY-MM-DD)" followed by
# items "- text", each continued on lines indented by two spaces (a nested
# item "  - text" by four); anything else is for the Markdown reader only.
# An entry's time is midnight UTC of its date, so the file depends on
# nothing but its sources.
cmake_minimum_required(VERSION 3.16)

# The day of the week of a date, Zeller's congruence.
function(weekday year month day out)
  if(month LESS 3)
    math(EXPR month "${month} + 12")
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR k "${year} % 100")
  math(EXPR j "${year} / 100")
  math(EXPR h "(${day} + (13 * (${month} + 1)) / 5 + ${k} + ${k} / 4 + ${j} / 4 + 5 * ${j}) % 7")
  # h: 0 is Saturday.
  set(names Sat Sun Mon Tue Wed Thu Fri)
  list(GET names ${h} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Debian's tools read lines of at most 80 columns (counted in bytes here,
# which is stricter).
function(check_width line)
  string(REPLACE "<semicolon>" ";" line "${line}")
  string(REPLACE "<open>" "[" line "${line}")
  string(REPLACE "<close>" "]" line "${line}")
  string(LENGTH "${line}" length)
  if(length GREATER 80)
    message(FATAL_ERROR "${IN}:${line_number}: longer than 80 in the Debian changelog: ${line}")
  endif()
endfunction()

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

file(READ "${IN}" text)
# A line may hold what a CMake list would split or group on.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(result "")
set(entry "")
set(trailer "")
set(items 0)
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    if(NOT entry STREQUAL "")
      string(APPEND result "${entry}\n${trailer}\n")
    endif()
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    weekday(${year} ${month} ${day} name)
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)
    set(entry "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer " -- ${MAINTAINER}  ${name}, ${CMAKE_MATCH_4} ${month_name} ${year} 00:00:00 +0000\n")
    set(items 0)
    set(in_release TRUE)
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${IN}:${line_number}: a release heading is '## VERSION (YYYY-MM-DD)'")
  elseif(line MATCHES "^# ")
    set(in_release FALSE)
  elseif(in_release AND line MATCHES "^- (.*)$")
    check_width("  * ${CMAKE_MATCH_1}")
    string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
    math(EXPR items "${items} + 1")
  elseif(in_release AND items GREATER 0 AND line MATCHES "^  (.*)$")
    check_width("    ${CMAKE_MATCH_1}")
    string(APPEND entry "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(entry STREQUAL "")
  message(FATAL_ERROR "${IN} has no release heading '## VERSION (YYYY-MM-DD)'")
endif()
string(APPEND result "${entry}\n${trailer}")

string(REPLACE "<semicolon>" ";" result "${result}")
string(REPLACE "<open>" "[" result "${result}")
string(REPLACE "<close>" "]" result "${result}")
file(WRITE "${OUT}" "${result}")
