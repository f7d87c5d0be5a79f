# What `cmake --install` puts where, and the package CPack makes of it:
# on Linux a Debian package (the program, its manual pages in Korean and
# English, the README and the licence), for Windows a zip (the .exe, a Korean
# 사용법.txt, an example roster and the licence, all at the zip's top).
# scripts/release.sh makes both from Release builds.
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME mission_planner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mission_planner contributors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS mission_planner RUNTIME DESTINATION .)

  # Text for Notepad: CR-LF, and a byte-order mark where it is not ASCII.
  set(windows_texts
    "packaging/windows/usage.ko.txt|사용법.txt|ON"
    "packaging/windows/roster-example.txt|이름목록-예시.txt|ON"
    "LICENSE|LICENSE.txt|OFF")
  set(windows_text_files "")
  foreach(entry IN LISTS windows_texts)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 source)
    list(GET entry 1 name)
    list(GET entry 2 bom)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/windows/${name})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source} -DOUT=${output} -DBOM=${bom}
              -DPROJECT_VERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      VERBATIM)
    list(APPEND windows_text_files ${output})
  endforeach()
  add_custom_target(mission_planner_windows_texts ALL DEPENDS ${windows_text_files})
  install(FILES ${windows_text_files} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME mission_planner-${PROJECT_VERSION}-windows-x64)
  # Explorer's "Extract all" already makes a folder named after the zip.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS mission_planner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The manual pages, one source per language, gzipped as Debian ships them.
  find_program(GZIP gzip REQUIRED)
  set(man_pages "")
  foreach(lang IN ITEMS en ko)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${lang}/mission_planner.1)
    configure_file(docs/man/mission_planner.${lang}.1.in ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${GZIP} -9 -n -c ${page} > ${page}.gz
      DEPENDS ${page}
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(mission_planner_man ALL DEPENDS ${man_pages})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/en/mission_planner.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/ko/mission_planner.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ko/man1)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian's name for the licence.
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The project has no mailing address; ".invalid" can never be one, so the
  # field says who made it without inventing a person or an inbox.
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER
      "mission_planner contributors <mission_planner@users.noreply.invalid>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Korean console planner of the daily missions of November 7 to 20")
  # The line below the summary.
  set(CPACK_PACKAGE_DESCRIPTION
      "Plans which of your level 200+ characters takes each of nine daily missions.")
  # The libraries come from dpkg-shlibdeps. The program runs in ko_KR.UTF-8,
  # which localedef makes from the locales package's sources (locales-all
  # ships it made).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "locales | locales-all")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/debian/postinst)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
