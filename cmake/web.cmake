# The browser build (Emscripten): what every target needs, the page's program and its test
# variant, and the programs node runs (the embedding tool at build time, the replay tool).
# Included from the top CMakeLists.txt before the targets are made; the settings of single
# targets are applied once all of them exist.

# The game's errors are C++ exceptions, caught by the application's handler.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# memcpy and memset as WebAssembly's own memory.copy and memory.fill, not a call out to
# JavaScript for every large block (the frame's background is copied every tick).
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)

# Programs run by node: the host's files through node (the script, --png, the embedded files),
# a synchronous start, and the exit code of main as node's own.
set(KVONDACI_NODE_LINK_OPTIONS
  -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=node)

# The page's programs: a factory (one instance per game session, made ready by the page before
# the gesture that lets its clock run), the page's hooks called from the loop, and the state read
# for the page's checks.
# autoResumeAudioContext and dynCall are needed by SDL's audio and timers but not pulled in by
# emcc 3.1.6 on its own. Their names start with "$", which no generator passes through the
# shell intact, so emcc reads the list from a file.
set(kvondaci_library_funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
file(WRITE "${kvondaci_library_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(KVONDACI_PAGE_LINK_OPTIONS
  -sMODULARIZE=1 -sEXPORT_NAME=KvondaciProgram -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_kvondaci_state,_kvondaci_release -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${kvondaci_library_funcs}")

function(kvondaci_web_targets)
  target_link_options(kvondaci-embed PRIVATE ${KVONDACI_NODE_LINK_OPTIONS})
  target_link_options(kvondaci-replay PRIVATE ${KVONDACI_NODE_LINK_OPTIONS})
  target_link_options(kvondaci-frame-time PRIVATE ${KVONDACI_NODE_LINK_OPTIONS})

  # The page's presenter turns every frame's pixels into the canvas's byte order: four at a time
  # with WebAssembly's 128-bit operations, which every browser that runs the page has.
  set_source_files_properties("${PROJECT_SOURCE_DIR}/window/presenter_web.cpp"
    DIRECTORY "${PROJECT_SOURCE_DIR}/window" PROPERTIES COMPILE_OPTIONS -msimd128)

  set(page_dir "${PROJECT_BINARY_DIR}/web")
  # The real program with the shot's sound missing, for the page's error box in the browser test.
  add_executable(kvondaci-faulty "${PROJECT_SOURCE_DIR}/tests/web/faulty_main_web.cpp")
  target_link_libraries(kvondaci-faulty PRIVATE kvondaci_window)
  foreach(program IN ITEMS kvondaci kvondaci-faulty)
    target_link_options(${program} PRIVATE ${KVONDACI_PAGE_LINK_OPTIONS})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page_dir}")
  endforeach()
  set(page_files index.html page.css page.js)
  set(page_copies)
  foreach(file IN LISTS page_files)
    add_custom_command(OUTPUT "${page_dir}/${file}"
      COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/web/${file}" "${page_dir}/${file}"
      DEPENDS "${PROJECT_SOURCE_DIR}/web/${file}")
    list(APPEND page_copies "${page_dir}/${file}")
  endforeach()
  add_custom_target(kvondaci-page ALL DEPENDS ${page_copies})

  # Every file a player's browser loads, precompressed beside it (file.gz, file.br) for servers
  # that serve those as they stand: gzip -9 and brotli's best.
  find_program(KVONDACI_GZIP gzip REQUIRED)
  find_program(KVONDACI_BROTLI brotli REQUIRED)
  set(compressed)
  foreach(file IN LISTS page_files ITEMS kvondaci.js kvondaci.wasm)
    set(path "${page_dir}/${file}")
    # The link makes the .wasm beside the .js without naming it: the program is the dependency.
    set(made_by "${path}")
    if(file MATCHES "^kvondaci\\.")
      set(made_by kvondaci)
    endif()
    add_custom_command(OUTPUT "${path}.gz" "${path}.br"
      COMMAND "${KVONDACI_GZIP}" -9 -n -f -k "${path}"
      COMMAND "${KVONDACI_BROTLI}" -q 11 -f -o "${path}.br" "${path}"
      DEPENDS ${made_by}
      VERBATIM)
    list(APPEND compressed "${path}.gz" "${path}.br")
  endforeach()
  add_custom_target(kvondaci-precompressed ALL DEPENDS ${compressed})
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL kvondaci_web_targets)
