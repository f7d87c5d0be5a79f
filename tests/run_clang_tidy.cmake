# Runs clang-tidy with the project's .clang-tidy over the program's sources
# (the POSIX build's: the Windows layer needs the cross compiler's headers),
# or with WEB over the web page's functions, with emscripten's headers as
# em++ finds them (EM_CACHE: its cache folder, which holds the sysroot).
if(WEB)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/web/*.cc)
  set(sysroot ${EM_CACHE}/sysroot)
  # Its header constants are constexpr; the check misreads them for wasm.
  set(extra --checks=-bugprone-dynamic-static-initializers
      --extra-arg=--target=wasm32-unknown-emscripten --extra-arg=-nostdinc++
      --extra-arg=-isystem${sysroot}/include/compat --extra-arg=-isystem${sysroot}/include/c++/v1
      --extra-arg=-isystem${sysroot}/include --extra-arg=-fexceptions)
else()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cc)
  list(FILTER sources EXCLUDE REGEX "-win32\\.cc$")
  list(FILTER sources EXCLUDE REGEX "/src/web/")
  set(extra)
endif()
execute_process(COMMAND ${CLANG_TIDY} -p ${BUILD_DIR} --quiet ${extra} ${sources}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-tidy found problems (above)")
endif()
