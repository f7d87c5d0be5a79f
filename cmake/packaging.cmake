# What `cmake --install` puts where: on Linux the program, its manual pages
# in Korean and English, a README for whoever installed it, the copyright
# file and the bash completion (debian/rules installs the same into the
# Debian package); for Windows the zip CPack makes (the .exe, a Korean
# 사용법.txt, an example roster, the licence and the third-party notices, all
# at the zip's top). scripts/release.sh makes both.
#
# The Debian package is mission-planner: a package name may not hold "_".
# The program, its manual page and the zip keep mission_planner.
set(MISSION_PLANNER_DEB_PACKAGE mission-planner)
set(CMAKE_INSTALL_DOCDIR share/doc/${MISSION_PLANNER_DEB_PACKAGE}
    CACHE PATH "Documentation (the package's name, as Debian has it)")
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME mission_planner)
set(CPACK_PACKAGE_VERSION ${MISSION_PLANNER_VERSION})
set(CPACK_PACKAGE_VENDOR "mission_planner contributors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS mission_planner RUNTIME DESTINATION .)

  # The notices of what is compiled into the .exe, from the files of the
  # versions compiled in: utf8proc's source, Debian's MinGW-w64 and GCC, and
  # the project's copyright file for the encoding guess's tables.
  set(notices ${CMAKE_CURRENT_BINARY_DIR}/notices/third-party-notices.txt)
  set(notice_sources ${PROJECT_SOURCE_DIR}/packaging/windows/third-party-notices.txt.in
      ${UTF8PROC_SOURCE_DIR}/LICENSE.md /usr/share/doc/mingw-w64-x86-64-dev/copyright
      /usr/share/doc/gcc-mingw-w64-base/copyright ${PROJECT_SOURCE_DIR}/debian/copyright)
  list(GET notice_sources 0 template)
  list(GET notice_sources 1 utf8proc_licence)
  list(GET notice_sources 2 mingw_copyright)
  list(GET notice_sources 3 gcc_copyright)
  list(GET notice_sources 4 project_copyright)
  add_custom_command(OUTPUT ${notices}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DOUT=${notices}
            -DPROJECT_VERSION=${MISSION_PLANNER_VERSION} -DUTF8PROC_LICENSE=${utf8proc_licence}
            -DMINGW_COPYRIGHT=${mingw_copyright} -DGCC_COPYRIGHT=${gcc_copyright}
            -DPROJECT_COPYRIGHT=${project_copyright}
            -P ${PROJECT_SOURCE_DIR}/cmake/third_party_notices.cmake
    DEPENDS ${notice_sources} ${PROJECT_SOURCE_DIR}/cmake/third_party_notices.cmake
    VERBATIM)

  # Text for Notepad: CR-LF, and a byte-order mark where it is not ASCII;
  # @PROJECT_VERSION@ filled in where the source is the repository's.
  set(windows_texts
    "${PROJECT_SOURCE_DIR}/packaging/windows/usage.ko.txt|사용법.txt|ON|ON"
    "${PROJECT_SOURCE_DIR}/packaging/windows/roster-example.txt|이름목록-예시.txt|ON|ON"
    "${notices}|THIRD-PARTY-NOTICES.txt|ON|OFF"
    "${PROJECT_SOURCE_DIR}/LICENSE|LICENSE.txt|OFF|ON")
  set(windows_text_files "")
  foreach(entry IN LISTS windows_texts)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 source)
    list(GET entry 1 name)
    list(GET entry 2 bom)
    list(GET entry 3 fill)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/windows/${name})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${output} -DBOM=${bom} -DFILL=${fill}
              -DPROJECT_VERSION=${MISSION_PLANNER_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      VERBATIM)
    list(APPEND windows_text_files ${output})
  endforeach()
  add_custom_target(mission_planner_windows_texts ALL DEPENDS ${windows_text_files})
  install(FILES ${windows_text_files} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME mission_planner-${MISSION_PLANNER_VERSION}-windows-x64)
  # Explorer's "Extract all" already makes a folder named after the zip.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS mission_planner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compilers' version strings are of no use in the package (Debian's
  # own packages drop them too); run after the install's stripping.
  if(CMAKE_OBJCOPY)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mission_planner\"
                  COMMAND_ERROR_IS_FATAL ANY)")
  endif()

  # The manual pages, one source per language, dated (by SOURCE_DATE_EPOCH
  # when it is set, as for a release) and gzipped as Debian ships them.
  # The installed Korean page holds the English one too, for an output that
  # cannot show Hangul (man in the C locale): groff's ascii, latin1 and
  # cp1047 devices.
  find_program(GZIP gzip REQUIRED)
  string(TIMESTAMP MAN_DATE "%Y-%m-%d" UTC)
  set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
  # The pages name the folder of the install they are part of (/usr for the
  # package, /usr/local for a source install by default).
  string(REPLACE "-" "\\-" MAN_DOCDIR "${CMAKE_INSTALL_FULL_DOCDIR}")
  configure_file(docs/man/mission_planner.en.1.in ${man_dir}/en/mission_planner.1 @ONLY)
  configure_file(docs/man/mission_planner.ko.1.in ${man_dir}/ko/mission_planner.ko-only.1 @ONLY)
  # The English page's strings (all before its .TH) go first, outside the
  # blocks: mandoc looks strings up even in the block it skips.
  file(READ ${man_dir}/en/mission_planner.1 man_en)
  file(READ ${man_dir}/ko/mission_planner.ko-only.1 man_ko)
  string(FIND "${man_en}" "\n.TH " man_en_title)
  if(man_en_title LESS 0)
    message(FATAL_ERROR "docs/man/mission_planner.en.1.in has no .TH line")
  endif()
  math(EXPR man_en_title "${man_en_title} + 1")
  string(SUBSTRING "${man_en}" 0 ${man_en_title} man_en_strings)
  string(SUBSTRING "${man_en}" ${man_en_title} -1 man_en_page)
  file(CONFIGURE OUTPUT ${man_dir}/ko/mission_planner.1 CONTENT [=[
${man_en_strings}.\" The Korean manual page of mission_planner where the output shows Hangul,
.\" the English one where it cannot (made from docs/man/*.1.in).
.ie \n[mp-hangul] \{\
${man_ko}.\}
.el \{\
${man_en_page}.\}
]=])
  set(man_pages "")
  foreach(lang IN ITEMS en ko)
    set(page ${man_dir}/${lang}/mission_planner.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${GZIP} -9 -n -c ${page} > ${page}.gz
      DEPENDS ${page}
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()

  add_custom_target(mission_planner_package_docs ALL DEPENDS ${man_pages})

  install(FILES ${man_dir}/en/mission_planner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${man_dir}/ko/mission_planner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ko/man1)
  # For whoever has installed it (the repository's READMEs are for building
  # it), and the licences. The Debian package adds its changelog and the
  # release notes; its lintian overrides are debian/'s, not the source
  # install's.
  install(FILES packaging/installed-readme.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README)
  install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Where bash-completion looks for a command's completion, under the prefix,
  # and where zsh does: Debian's folder for packages under /usr, zsh's own
  # site-functions elsewhere (/usr/local/share/zsh/site-functions is on its
  # path).
  install(FILES packaging/bash-completion/mission_planner
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(zsh_functions vendor-completions)
  else()
    set(zsh_functions site-functions)
  endif()
  install(FILES packaging/zsh-completion/_mission_planner
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/${zsh_functions})
endif()

if(WIN32)
  include(CPack)
endif()
