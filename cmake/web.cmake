# The browser build (Emscripten): what every target needs, the page's program and its test
# variant, and the programs node runs (the embedding tool at build time, the replay tool).
# Included from the top CMakeLists.txt before the targets are made; the settings of single
# targets are applied once all of them exist.

# The header that holds the scene's size, which the page takes from there (web/scene.js.in).
set(KVONDACI_SCENE_HEADER "${PROJECT_SOURCE_DIR}/game/geometry.h")

# The game's errors are C++ exceptions, caught by the application's handler: WebAssembly's own
# exceptions, which every engine that runs the page (and node) has, rather than a call out to
# JavaScript around every call that may throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The game's code compiled for speed, the whole program linked for size (the link's own
# optimisation, wasm-opt -Oz): compiled at -Oz as the libraries are (scripts/cross_deps.sh), the
# game's frame step took 3.8 times the native one under node (tests/web/frame_time.sh), at -O3
# and linked at -Oz 1.35 times, and the program is smaller still. -O2 runs the frame step as fast
# as -O3 (28.9 against 29.0 µs) in 362 bytes less of the served program.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE -Oz)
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
# the gesture that lets its clock run) and the page's hooks called from the loop.
# autoResumeAudioContext and dynCall are needed by SDL's audio and timers but not pulled in by
# emcc 3.1.6 on its own. Their names start with "$", which no generator passes through the
# shell intact, so emcc reads the list from a file.
set(kvondaci_library_funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
file(WRITE "${kvondaci_library_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
# The page reads no file (its pictures, sounds and font are in the program), so it goes without
# Emscripten's file system, 40 % of the glue; its allocations come before the first frame, so
# the smaller allocator does.
set(KVONDACI_PAGE_LINK_OPTIONS
  -sMODULARIZE=1 -sEXPORT_NAME=KvondaciProgram -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${kvondaci_library_funcs}" -sFILESYSTEM=0 -sMALLOC=emmalloc)
set(KVONDACI_PAGE_EXPORTS _main,_kvondaci_release,_kvondaci_show_last,_kvondaci_set_muted)
# The test programs add the state read by the browser tests (tests/web/state_probe_web.cpp).
set(KVONDACI_TEST_PAGE_LINK_OPTIONS ${KVONDACI_PAGE_LINK_OPTIONS}
  -sEXPORTED_FUNCTIONS=${KVONDACI_PAGE_EXPORTS},_kvondaci_state
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
list(APPEND KVONDACI_PAGE_LINK_OPTIONS -sEXPORTED_FUNCTIONS=${KVONDACI_PAGE_EXPORTS})

# What a player's browser loads, all of it in build-web/web/: the page, the game's program,
# the manifest and its icons, and the service worker written over the finished folder; the same
# folder zipped as build-web/kvondaci-web.zip. The test page and its programs go to
# build-web/test-web/. The page's modules are every web/*.js but the worker's template, and
# scene.js, written here with the scene's size.
file(GLOB KVONDACI_PAGE_MODULES RELATIVE "${PROJECT_SOURCE_DIR}/web" CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/web/*.js")
list(REMOVE_ITEM KVONDACI_PAGE_MODULES sw.js)
set(KVONDACI_PAGE_SOURCES index.html page.css manifest.webmanifest ${KVONDACI_PAGE_MODULES})
# The page's icons, made from assets/icon/NAME.png: the 192 px one stays PNG (the tab's icon and
# the home screen's on phones that take only PNG); the two the install alone uses are lossless
# WebP, 40 % smaller.
set(KVONDACI_PAGE_ICONS kvondaci-192.png kvondaci-512.webp kvondaci-maskable-512.webp)
# The address the folder will be published at (scripts/web.sh --site-url): the link preview's
# addresses are absolute, as link scrapers want. Empty, they are left out and the folder works
# at any path.
set(KVONDACI_SITE_URL "" CACHE STRING
    "The address the page is published at: the link preview's and the AppStream metadata's")
# The box's picture before the program runs.
set(KVONDACI_FIRST_FRAME first-frame.avif)

# Every target of `dir` and the directories below it.
function(kvondaci_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kvondaci_targets_below("${sub}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The service worker lists what is in the folder once everything else has put its files there,
# so it runs after every other target, whatever they add; it always runs, and the same folder
# gives the same worker and the same zip.
function(kvondaci_web_publish)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  kvondaci_targets_below("${PROJECT_SOURCE_DIR}" targets)
  add_custom_target(kvondaci-publish ALL
    COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/web/publish.py"
            "${PROJECT_SOURCE_DIR}/web/sw.js" "${PROJECT_BINARY_DIR}/web"
            "${PROJECT_BINARY_DIR}/kvondaci-web.zip"
    DEPENDS "${PROJECT_SOURCE_DIR}/web/publish.py" "${PROJECT_SOURCE_DIR}/web/sw.js"
    COMMENT "Writing the service worker and kvondaci-web.zip"
    VERBATIM)
  add_dependencies(kvondaci-publish ${targets})
endfunction()

function(kvondaci_web_targets)
  target_link_options(kvondaci-embed PRIVATE ${KVONDACI_NODE_LINK_OPTIONS})
  target_link_options(kvondaci-replay PRIVATE ${KVONDACI_NODE_LINK_OPTIONS})
  target_link_options(kvondaci-frame-time PRIVATE ${KVONDACI_NODE_LINK_OPTIONS})

  # The page's presenter turns every frame's pixels into the canvas's byte order: four at a time
  # with WebAssembly's 128-bit operations, which every browser that runs the page has.
  set_source_files_properties("${PROJECT_SOURCE_DIR}/window/web/presenter_web.cpp"
    DIRECTORY "${PROJECT_SOURCE_DIR}/window" PROPERTIES COMPILE_OPTIONS -msimd128)

  set(page_dir "${PROJECT_BINARY_DIR}/web")
  set(test_dir "${PROJECT_BINARY_DIR}/test-web")
  # The page's JavaScript, the program's glue and the page's modules, minified (Debian's terser,
  # on Debian's node modules): local names shortened, dead code and blanks dropped; exports,
  # properties and the top-level names of the program's script stay.
  find_program(KVONDACI_TERSER terser REQUIRED)
  set(kvondaci_minify ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs "${KVONDACI_TERSER}")
  target_link_options(kvondaci PRIVATE ${KVONDACI_PAGE_LINK_OPTIONS})
  set_target_properties(kvondaci PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page_dir}")
  # The test page's programs, each with the state the browser tests read: the game's own
  # program, under its own name so that the page's preloads serve it, and the real program with
  # the shot's sound missing, for the page's error box. The tests serve test-web/ over web/.
  add_executable(kvondaci-test "${PROJECT_SOURCE_DIR}/window/web/main_web.cpp"
    "${PROJECT_SOURCE_DIR}/tests/web/state_probe_web.cpp")
  add_executable(kvondaci-faulty "${PROJECT_SOURCE_DIR}/tests/web/faulty_main_web.cpp"
    "${PROJECT_SOURCE_DIR}/tests/web/state_probe_web.cpp")
  foreach(test_program kvondaci-test kvondaci-faulty)
    target_link_libraries(${test_program} PRIVATE kvondaci_window)
    target_link_options(${test_program} PRIVATE ${KVONDACI_TEST_PAGE_LINK_OPTIONS})
    set_target_properties(${test_program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${test_dir}")
  endforeach()
  set_target_properties(kvondaci-test PROPERTIES OUTPUT_NAME kvondaci)
  # Their glue minified as it is linked; the test programs' too, so that the tests load and time
  # what a player loads.
  set_target_properties(kvondaci kvondaci-test kvondaci-faulty PROPERTIES CXX_LINKER_LAUNCHER
    "${PROJECT_SOURCE_DIR}/cmake/link_minified.sh;${KVONDACI_TERSER};${CMAKE_CXX_LINKER_LAUNCHER}")
  # A stale copy from a build before test programs had their own folder is not published.
  file(REMOVE "${page_dir}/kvondaci-faulty.js" "${page_dir}/kvondaci-faulty.wasm")

  # The test page: index.html running tests/web/test_page.js (the page with the tests' probe)
  # instead of page.js; the page's other files come from web/.
  add_custom_command(OUTPUT "${test_dir}/index.html" "${test_dir}/test_page.js"
    COMMAND ${CMAKE_COMMAND} "-DFROM=${PROJECT_SOURCE_DIR}/web/index.html"
            "-DTO=${test_dir}/index.html" -P "${PROJECT_SOURCE_DIR}/cmake/test_page.cmake"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/tests/web/test_page.js"
            "${test_dir}/test_page.js"
    DEPENDS "${PROJECT_SOURCE_DIR}/web/index.html" "${PROJECT_SOURCE_DIR}/tests/web/test_page.js"
            "${PROJECT_SOURCE_DIR}/cmake/test_page.cmake"
    VERBATIM)
  add_custom_target(kvondaci-test-page ALL
    DEPENDS "${test_dir}/index.html" "${test_dir}/test_page.js")

  # The scene's size, from the game's own constant, for the page's fitting and pointer.
  file(STRINGS "${KVONDACI_SCENE_HEADER}" scene_size
    REGEX "constexpr int kScene(Width|Height) = [0-9]+")
  foreach(axis Width Height)
    string(REGEX MATCH "kScene${axis} = ([0-9]+)" found "${scene_size}")
    if(NOT found)
      message(FATAL_ERROR "No kScene${axis} in ${KVONDACI_SCENE_HEADER}")
    endif()
    string(TOUPPER "${axis}" upper)
    set(KVONDACI_SCENE_${upper} "${CMAKE_MATCH_1}")
  endforeach()
  file(RELATIVE_PATH KVONDACI_SCENE_HEADER_NAME "${PROJECT_SOURCE_DIR}" "${KVONDACI_SCENE_HEADER}")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${KVONDACI_SCENE_HEADER}" "${PROJECT_SOURCE_DIR}/web/scene.js.in")

  configure_file("${PROJECT_SOURCE_DIR}/web/scene.js.in" "${page_dir}/scene.js" @ONLY)

  include("${PROJECT_SOURCE_DIR}/cmake/site_url.cmake")
  kvondaci_check_site_url(KVONDACI_SITE_URL "${KVONDACI_SITE_URL}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(KVONDACI_ZOPFLIPNG zopflipng REQUIRED)
  find_program(KVONDACI_CWEBP cwebp REQUIRED)
  find_program(KVONDACI_DWEBP dwebp REQUIRED)
  set(page_copies)
  foreach(file IN LISTS KVONDACI_PAGE_SOURCES KVONDACI_PAGE_ICONS)
    if(file IN_LIST KVONDACI_PAGE_ICONS)
      string(REGEX REPLACE "\\.[a-z]+$" ".png" source "${PROJECT_SOURCE_DIR}/assets/icon/${file}")
    else()
      set(source "${PROJECT_SOURCE_DIR}/web/${file}")
    endif()
    if(file STREQUAL "index.html")
      # The link preview's addresses filled in, or left out.
      add_custom_command(OUTPUT "${page_dir}/${file}"
        COMMAND ${CMAKE_COMMAND} "-DSOURCE=${source}" "-DOUTPUT=${page_dir}/${file}"
                "-DSITE_URL=${KVONDACI_SITE_URL}" "-DPICTURE=link-preview.png"
                -P "${PROJECT_SOURCE_DIR}/cmake/page_index.cmake"
        DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/page_index.cmake"
                "${PROJECT_SOURCE_DIR}/cmake/site_url.cmake"
                "${PROJECT_SOURCE_DIR}/cmake/without_comments.cmake"
        VERBATIM)
    elseif(file STREQUAL "page.css")
      add_custom_command(OUTPUT "${page_dir}/${file}"
        COMMAND ${CMAKE_COMMAND} "-DSOURCE=${source}" "-DOUTPUT=${page_dir}/${file}"
                -P "${PROJECT_SOURCE_DIR}/cmake/page_css.cmake"
        DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/page_css.cmake"
                "${PROJECT_SOURCE_DIR}/cmake/without_comments.cmake"
        VERBATIM)
    elseif(file MATCHES "\\.js$")
      add_custom_command(OUTPUT "${page_dir}/${file}"
        COMMAND ${kvondaci_minify} "${source}" --module --compress --mangle -o "${page_dir}/${file}"
        DEPENDS "${source}"
        VERBATIM)
    elseif(file IN_LIST KVONDACI_PAGE_ICONS AND file MATCHES "\\.webp$")
      # Decoded again by dwebp and compared pixel for pixel with the PNG before it is kept.
      add_custom_command(OUTPUT "${page_dir}/${file}"
        COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/cmake/icon_webp.py"
                "${KVONDACI_CWEBP}" "${KVONDACI_DWEBP}" "${source}" "${page_dir}/${file}"
        DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/icon_webp.py"
                "${PROJECT_SOURCE_DIR}/cmake/optimise_png.py" "${PROJECT_SOURCE_DIR}/cmake/png_filter.py"
        VERBATIM)
    elseif(file IN_LIST KVONDACI_PAGE_ICONS)
      # The icons the worker fetches, recompressed by zopflipng (about 17 % smaller); the script
      # decodes both and stops the build if a single pixel differs.
      add_custom_command(OUTPUT "${page_dir}/${file}"
        COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/cmake/optimise_png.py"
                "${KVONDACI_ZOPFLIPNG}" "${source}" "${page_dir}/${file}"
        DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/optimise_png.py"
                "${PROJECT_SOURCE_DIR}/cmake/png_filter.py"
        VERBATIM)
    else()
      add_custom_command(OUTPUT "${page_dir}/${file}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${page_dir}/${file}"
        DEPENDS "${source}")
    endif()
    list(APPEND page_copies "${page_dir}/${file}")
  endforeach()

  # The first picture: the game's own frame, drawn by the replay tool (under node, like every
  # program of this build run at build time) from a script kept beside the page.
  find_program(KVONDACI_AVIFENC avifenc REQUIRED)
  set(first_frame_script "${PROJECT_SOURCE_DIR}/web/first_frame.replay")
  string(REPLACE ";" "|" replay_runner "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_custom_command(OUTPUT "${page_dir}/${KVONDACI_FIRST_FRAME}"
    COMMAND ${CMAKE_COMMAND} "-DREPLAY=$<TARGET_FILE:kvondaci-replay>" "-DRUNNER=${replay_runner}"
            "-DSCRIPT=${first_frame_script}" "-DAVIFENC=${KVONDACI_AVIFENC}"
            "-DWORK=${PROJECT_BINARY_DIR}/first-frame" "-DOUTPUT=${page_dir}/${KVONDACI_FIRST_FRAME}"
            -P "${PROJECT_SOURCE_DIR}/cmake/first_frame.cmake"
    DEPENDS kvondaci-replay "${first_frame_script}" "${PROJECT_SOURCE_DIR}/cmake/first_frame.cmake"
    COMMENT "Drawing the page's first picture"
    VERBATIM)
  list(APPEND page_copies "${page_dir}/${KVONDACI_FIRST_FRAME}")

  # The pictures no start loads (web/publish.py keeps them out of the worker's cache, and they
  # get no precompressed copies: PNG does not shrink): the store screenshots, which the manifest
  # and the AppStream metadata (window/desktop/metainfo.cmake) name, and the link preview.
  # Drawn by cmake/screenshots.cmake: the scene at scale 2, 1226 × 720, a game under way and a
  # game's end; the one under way also centred on a phone's landscape screen (19.5 : 9) and cut
  # to the preview's 1200 × 630: 90 rows off the bottom and 26 columns off the sides, 10 on the
  # left, so that the score and the quit line stay whole.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(store_pictures_playing "screenshot-playing.png=1226x720" "screenshot-phone.png=1560x720"
      "link-preview.png=1200x630=-10,0")
  set(store_pictures_over "screenshot-over.png=1226x720")
  foreach(scene playing over)
    set(script "${PROJECT_SOURCE_DIR}/web/screenshot_${scene}.replay")
    set(outputs)
    set(pictures)
    foreach(picture IN LISTS store_pictures_${scene})
      string(REGEX REPLACE "=.*" "" name "${picture}")
      list(APPEND outputs "${page_dir}/${name}")
      list(APPEND pictures "${page_dir}/${picture}")
    endforeach()
    string(REPLACE ";" "|" pictures "${pictures}")
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${CMAKE_COMMAND} "-DREPLAY=$<TARGET_FILE:kvondaci-replay>" "-DRUNNER=${replay_runner}"
              "-DSCRIPT=${script}" "-DPYTHON=${Python3_EXECUTABLE}"
              "-DTOOL=${PROJECT_SOURCE_DIR}/cmake/store_picture.py"
              "-DWORK=${PROJECT_BINARY_DIR}/screenshot-${scene}" -DSCALE=2 "-DBACKGROUND=#1d1f21"
              "-DPICTURES=${pictures}" -P "${PROJECT_SOURCE_DIR}/cmake/screenshots.cmake"
      DEPENDS kvondaci-replay "${script}" "${PROJECT_SOURCE_DIR}/cmake/screenshots.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/store_picture.py" "${PROJECT_SOURCE_DIR}/cmake/png_filter.py"
      COMMENT "Drawing the store screenshots of web/screenshot_${scene}.replay"
      VERBATIM)
    list(APPEND page_copies ${outputs})
  endforeach()
  add_custom_target(kvondaci-page ALL DEPENDS ${page_copies})

  # Every file a player's browser loads, precompressed beside it (file.gz, file.br) for servers
  # that serve those as they stand: gzip -9 and brotli's best.
  find_program(KVONDACI_GZIP gzip REQUIRED)
  find_program(KVONDACI_BROTLI brotli REQUIRED)
  set(compressed)
  foreach(file IN LISTS KVONDACI_PAGE_SOURCES KVONDACI_PAGE_ICONS ITEMS ${KVONDACI_FIRST_FRAME}
          scene.js kvondaci.js kvondaci.wasm)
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
  # Deferred once more, so that it comes after every other deferred call and sees their targets.
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL kvondaci_web_publish)
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL kvondaci_web_targets)
