# The web page: the core compiled to WebAssembly as a classic script (module
# scripts do not load from file://) and its wasm, which web/build_page.mjs
# puts inside the page with it.
add_executable(mission_planner_web src/web/web_api.cc)
set_target_properties(mission_planner_web PROPERTIES OUTPUT_NAME mission_planner_core SUFFIX .js
                      LINK_DEPENDS "${PROJECT_SOURCE_DIR}/src/web/node_wasm_pre.js;${PROJECT_SOURCE_DIR}/src/web/module_api.js")
target_link_libraries(mission_planner_web PRIVATE mission_planner_portable)
target_compile_definitions(mission_planner_web PRIVATE
                           MISSION_PLANNER_VERSION="${MISSION_PLANNER_VERSION}")
target_link_options(mission_planner_web PRIVATE
  -lembind
  # No eval or new Function, so the page's policy need not allow them.
  -sDYNAMIC_EXECUTION=0
  -sMODULARIZE=1 -sEXPORT_NAME=MissionPlannerCore
  --pre-js ${PROJECT_SOURCE_DIR}/src/web/node_wasm_pre.js
  # The exported functions, which check what they are given.
  --post-js ${PROJECT_SOURCE_DIR}/src/web/module_api.js
  -sENVIRONMENT=web,node
  -sFILESYSTEM=0
  # Size: the whole program's code made for size (-Oz, at the link since
  # it is optimized as one), emscripten's small allocator (the core makes
  # few, large allocations), strings decoded by the browser's TextDecoder.
  -Oz -sMALLOC=emmalloc -sTEXTDECODER=2
  # Memory that runs out is told as the program tells it (a bad_alloc),
  # never an aborted module; the cap keeps a huge file from taking the
  # device's memory first.
  -sALLOW_MEMORY_GROWTH=1 -sABORTING_MALLOC=0 -sMAXIMUM_MEMORY=1GB
  # Names for scripts/trim_wasm.py, which takes them out again.
  --profiling-funcs)
# The parts of libc++ the planner never runs taken out (see the script).
find_program(WASM_OPT_EXECUTABLE NAMES wasm-opt REQUIRED)
find_program(PYTHON3_EXECUTABLE NAMES python3 REQUIRED)
set_property(TARGET mission_planner_web APPEND PROPERTY LINK_DEPENDS
             ${PROJECT_SOURCE_DIR}/scripts/trim_wasm.py)
add_custom_command(TARGET mission_planner_web POST_BUILD
  COMMAND ${PYTHON3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/trim_wasm.py
          $<TARGET_FILE_DIR:mission_planner_web>/mission_planner_core.wasm ${WASM_OPT_EXECUTABLE}
  VERBATIM)
# em++ links with a Node script that needs Debian's acorn, which Node does
# not look for in /usr/share/nodejs by itself.
set_target_properties(mission_planner_web PROPERTIES
  RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The unpacker of the page's wasm (web/lzma_decode.js runs it): a module of
# its own that imports nothing, so it runs before the planner's module exists.
add_executable(lzma_decode src/web/lzma_decode.cc)
set_target_properties(lzma_decode PROPERTIES SUFFIX .wasm
                      RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
target_link_libraries(lzma_decode PRIVATE mission_planner_warnings)
target_compile_options(lzma_decode PRIVATE -fno-exceptions)
target_link_options(lzma_decode PRIVATE
  -fno-exceptions -sDISABLE_EXCEPTION_CATCHING=1 --no-entry -sSTANDALONE_WASM
  -sEXPORTED_FUNCTIONS=_reserve,_decode
  -sTOTAL_STACK=16384 -sINITIAL_MEMORY=131072 -sALLOW_MEMORY_GROWTH=1)

find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(MISSION_PLANNER_PAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/page)
file(GLOB MISSION_PLANNER_PAGE_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.css
     ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.mjs
     ${PROJECT_SOURCE_DIR}/web/*.webmanifest ${PROJECT_SOURCE_DIR}/web/*.txt
     ${PROJECT_SOURCE_DIR}/web/icons/*)
add_custom_command(
  OUTPUT ${MISSION_PLANNER_PAGE_DIR}/mission_planner.html ${MISSION_PLANNER_PAGE_DIR}/site/index.html
  COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/web/build_page.mjs
          --module $<TARGET_FILE:mission_planner_web> --unpacker $<TARGET_FILE:lzma_decode>
          --out-dir ${MISSION_PLANNER_PAGE_DIR}
          --licence "utf8proc (MIT)=${UTF8PROC_SOURCE_DIR}/LICENSE.md"
          --licence "mission_planner (MIT)=${PROJECT_SOURCE_DIR}/LICENSE"
          --licence "인코딩 추측의 표 (단어 목록에서 만든 것)=${PROJECT_SOURCE_DIR}/debian/copyright#src/text/name_model*"
  DEPENDS mission_planner_web lzma_decode ${MISSION_PLANNER_PAGE_SOURCES} ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/debian/copyright
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/web
  COMMENT "Building the web page"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${MISSION_PLANNER_PAGE_DIR}/mission_planner.html)
