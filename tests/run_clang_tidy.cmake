# Runs clang-tidy with the project's .clang-tidy over the program's sources
# (the POSIX build's: the Windows layer needs the cross compiler's headers,
# the web page's functions emscripten's).
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cc)
list(FILTER sources EXCLUDE REGEX "-win32\\.cc$")
list(FILTER sources EXCLUDE REGEX "/src/web/")
execute_process(COMMAND ${CLANG_TIDY} -p ${BUILD_DIR} --quiet ${sources}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-tidy found problems (above)")
endif()
