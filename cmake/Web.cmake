# The web build's targets, in place of the native executables, tests and
# tools: ICU's data cut down to what the game asks of it, the headless
# driver and the unit tests for node, and the page.

# ICU's data: the items web/icu-data.txt lists, from the prebuilt package the
# library prefix keeps, compiled in as the data ICU's libraries look for.
file(GLOB solmea_icu_package "${SOLMEA_WEB_PREFIX}/share/icu/icudt*l.dat")
if(NOT solmea_icu_package)
  message(FATAL_ERROR "no ICU data package in ${SOLMEA_WEB_PREFIX}/share/icu")
endif()
get_filename_component(solmea_icu_name "${solmea_icu_package}" NAME_WE)
set(solmea_icu_source "${CMAKE_BINARY_DIR}/icu-data/${solmea_icu_name}_dat.c")
add_custom_command(
  OUTPUT "${solmea_icu_source}"
  COMMAND bash "${CMAKE_SOURCE_DIR}/web/icu-data.sh" "${solmea_icu_package}"
          "${CMAKE_SOURCE_DIR}/web/icu-data.txt" "${CMAKE_BINARY_DIR}/icu-data"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/icu-data.sh" "${CMAKE_SOURCE_DIR}/web/icu-tables.awk"
          "${CMAKE_SOURCE_DIR}/web/icu-data.txt"
          "${solmea_icu_package}"
  COMMENT "Cutting ICU's data down to web/icu-data.txt")
add_library(solmea_icu_data STATIC "${solmea_icu_source}")
target_link_libraries(solmea_icu_data PRIVATE PkgConfig::ICU)
target_link_libraries(solmea_platform PUBLIC solmea_icu_data)

# SDL built outside Emscripten's ports needs two of its JavaScript helpers
# named (in a file: their names begin with "$", which no shell would keep);
# the heap grows as the pictures load; the ranking store asks through fetch.
set(solmea_web_link_options
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.json"
  -sALLOW_MEMORY_GROWTH=1 -sFETCH=1)

# The headless driver under node: the native command line, the real file
# system (scripts, --data-dir, the assets) and the process's language.
add_executable(solmea-headless src/app/main.cpp src/app/DeviceRankingStore.cpp)
target_link_libraries(solmea-headless PRIVATE solmea_app)
target_link_options(solmea-headless PRIVATE ${solmea_web_link_options} -sENVIRONMENT=node
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 "--pre-js=${CMAKE_SOURCE_DIR}/web/headless-pre.js")
set_target_properties(solmea-headless PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
  SUFFIX ".js" LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/headless-pre.js")

# The unit tests under node: all but those that drive SDL windows, start
# the game's or a server's process, need PostgreSQL or kill a process mid-
# save; GoogleTest from Debian's own sources (libgtest-dev).
file(GLOB_RECURSE solmea_web_test_candidates CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*_test.cpp")
set(solmea_web_test_sources "")
foreach(test IN LISTS solmea_web_test_candidates)
  file(READ "${test}" text)
  if(test MATCHES "/tests/(platform/sdl|reliability)/" OR text MATCHES
     "FakeRankingServer|FaultyServer|DriverSession|PlayGame|RankingTestSupport|VerifiedPlay|SOLMEA_BINARY|fork\\(")
    continue()
  endif()
  list(APPEND solmea_web_test_sources "${test}")
endforeach()
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
# The native tests' own main, which fails a test on an error line it did
# not expect (tests/support/LogWatch.cpp).
add_executable(solmea-tests ${solmea_web_test_sources} "${CMAKE_SOURCE_DIR}/tests/support/LogWatch.cpp"
               "${CMAKE_SOURCE_DIR}/src/app/DeviceRankingStore.cpp")
target_include_directories(solmea-tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
target_link_libraries(solmea-tests PRIVATE solmea_app gtest gmock)
target_compile_definitions(solmea-tests PRIVATE SOLMEA_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
target_link_options(solmea-tests PRIVATE ${solmea_web_link_options} -sENVIRONMENT=node
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 "--pre-js=${CMAKE_SOURCE_DIR}/web/headless-pre.js")
set_target_properties(solmea-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
  SUFFIX ".js" LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/headless-pre.js")

# The page: the game in a canvas, its assets and font packed into
# solmea.data under /assets and /fonts, and index.html beside it.
set(solmea_web_font_source "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
    CACHE FILEPATH "Font collection the page's Japanese font is cut from")
set(solmea_web_font "${CMAKE_BINARY_DIR}/fonts/japanese.otf")
file(GLOB_RECURSE solmea_web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
add_custom_command(
  OUTPUT "${solmea_web_font}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
  COMMAND bash "${CMAKE_SOURCE_DIR}/web/font-subset.sh" "${solmea_web_font_source}"
          "${CMAKE_SOURCE_DIR}/assets" "${solmea_web_font}"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/font-subset.sh" ${solmea_web_assets}
  COMMENT "Cutting the page's Japanese font down to the game's letters")
add_custom_target(solmea_web_font DEPENDS "${solmea_web_font}")

# The sound the page fetches after the first frame (web/page-late-assets.js)
# lies in late/ beside the page, laid out as below the assets folder, where
# the page puts each file as it comes. The effects are copied. A browser has
# no MIDI synthesiser, so each track is rendered to Ogg Vorbis beside its
# name, which the mixer plays in the MIDI file's place (the game still names
# the MIDI file, which stays in solmea.data).
set(solmea_web_late "${CMAKE_BINARY_DIR}/late")
set(solmea_web_soundfont "/usr/share/sounds/sf2/TimGM6mb.sf2"
    CACHE FILEPATH "General MIDI soundfont the page's music is rendered with")
file(GLOB solmea_web_tracks "${CMAKE_SOURCE_DIR}/assets/audio/*.mid")
file(GLOB solmea_web_effects "${CMAKE_SOURCE_DIR}/assets/audio/*.wav")
set(solmea_web_late_files "")
foreach(track IN LISTS solmea_web_tracks)
  get_filename_component(stem "${track}" NAME_WE)
  set(rendered "${solmea_web_late}/audio/${stem}.ogg")
  add_custom_command(
    OUTPUT "${rendered}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${solmea_web_late}/audio"
    COMMAND bash "${CMAKE_SOURCE_DIR}/web/render-music.sh" "${track}" "${solmea_web_soundfont}"
            "${rendered}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/render-music.sh" "${track}"
    COMMENT "Rendering ${stem}.mid to Ogg Vorbis")
  list(APPEND solmea_web_late_files "${rendered}")
endforeach()
foreach(effect IN LISTS solmea_web_effects)
  get_filename_component(name "${effect}" NAME)
  add_custom_command(
    OUTPUT "${solmea_web_late}/audio/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${effect}" "${solmea_web_late}/audio/${name}"
    DEPENDS "${effect}")
  list(APPEND solmea_web_late_files "${solmea_web_late}/audio/${name}")
endforeach()
add_custom_target(solmea_web_late DEPENDS ${solmea_web_late_files})

# src/ made the executable; here it becomes the page's script, with the
# browser tests' view of the game. The page's own scripts run before the
# game starts, one per concern: the language first (the others speak it),
# then the screen, the wake lock, the sound, the wakes of the resting
# frame loop, the pictures the browser makes, the save and the test hooks,
# the name field's HTML input, the sound fetched after the first frame;
# the canvas's pixel ratio is the screen's, in place of Emscripten's own.
set(solmea_page_scripts page-screen.js page-wake-lock.js page-sound.js page-rest.js
    page-pictures.js page-pre.js text-field.js page-late-assets.js)
# The save's folder in IndexedDB and the one tab that writes it.
list(APPEND solmea_page_scripts page-storage.js page-tabs.js)
set(solmea_page_script_options "")
set(solmea_page_script_files "")
foreach(script IN LISTS solmea_page_scripts)
  list(APPEND solmea_page_script_options "--pre-js=${CMAKE_SOURCE_DIR}/web/${script}")
  list(APPEND solmea_page_script_files "${CMAKE_SOURCE_DIR}/web/${script}")
endforeach()
set(solmea_page_library "${CMAKE_SOURCE_DIR}/web/page-pixel-ratio.js")
add_dependencies(solmea solmea_web_font solmea_web_late)
# The page's ranking store on the device is a JSON file, not SQLite: the
# deployed site always names its own server, and SQLite would be 0.28 MB of
# the bytes a first visit waits for.
target_sources(solmea PRIVATE "${CMAKE_SOURCE_DIR}/web/app/PageTestHook.cpp"
               "${CMAKE_SOURCE_DIR}/web/app/PageDeviceRankingStore.cpp")
target_link_options(solmea PRIVATE ${solmea_web_link_options} -sENVIRONMENT=web
  ${solmea_page_script_options} "--js-library=${solmea_page_library}"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" "--exclude-file=*.wav"
  "--preload-file=${solmea_web_font}@/fonts/japanese.otf")
# The page's template, twice: here, and for the deployable site (below) with
# the ranking always at its own origin. Each is written out once the game is
# linked (web/make-page.py), with the title's picture and the sizes of the
# files the loading bar counts.
option(SOLMEA_WEB_RANKING_AT_ORIGIN "The page's own origin serves the ranking API" OFF)
if(SOLMEA_WEB_RANKING_AT_ORIGIN)
  set(solmea_web_ranking_at_origin true)
else()
  set(solmea_web_ranking_at_origin false)
endif()
# The servers ?ranking= may name besides the page's own origin: a list in
# web/site.json, written into the page as it is.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/site.json")
file(READ "${CMAKE_SOURCE_DIR}/web/site.json" solmea_site_json)
string(JSON solmea_web_ranking_origins GET "${solmea_site_json}" ranking_origins)
configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/page-template/index.html" @ONLY)
set(solmea_web_ranking_at_origin true)
configure_file("${CMAKE_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/page-template/site.html" @ONLY)
set(solmea_page_maker python3 "${CMAKE_SOURCE_DIR}/web/make-page.py")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/index.html" "${CMAKE_BINARY_DIR}/site-page/index.html"
  COMMAND ${solmea_page_maker} "${CMAKE_BINARY_DIR}/page-template/index.html" "${CMAKE_BINARY_DIR}"
          "${CMAKE_BINARY_DIR}/index.html"
  COMMAND ${solmea_page_maker} "${CMAKE_BINARY_DIR}/page-template/site.html" "${CMAKE_BINARY_DIR}"
          "${CMAKE_BINARY_DIR}/site-page/index.html"
  DEPENDS solmea "${CMAKE_BINARY_DIR}/page-template/index.html" "${CMAKE_BINARY_DIR}/page-template/site.html"
          "${CMAKE_SOURCE_DIR}/web/make-page.py" "${CMAKE_SOURCE_DIR}/assets/art/title_bg.svg"
          "${CMAKE_SOURCE_DIR}/assets/art/title_logo.svg" ${solmea_web_late_files}
  COMMENT "Writing the page")
add_custom_target(solmea-page DEPENDS "${CMAKE_BINARY_DIR}/index.html")
set_target_properties(solmea PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${solmea_web_font};${solmea_page_script_files};${solmea_page_library}")

# The deployable site (build-web/site/, web/make-site.py): the page above,
# the game's files under hashed names with their compressed siblings, the
# manifest, icons and the service worker for offline play.
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/site/index.html"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/make-site.py" "${CMAKE_BINARY_DIR}" "${CMAKE_BINARY_DIR}/site"
  DEPENDS solmea "${CMAKE_BINARY_DIR}/index.html" "${CMAKE_BINARY_DIR}/site-page/index.html"
          "${CMAKE_SOURCE_DIR}/web/make-site.py"
          "${CMAKE_SOURCE_DIR}/web/site.json" "${CMAKE_SOURCE_DIR}/web/sw.js"
          "${CMAKE_SOURCE_DIR}/web/offline.js" ${solmea_web_assets} ${solmea_web_late_files}
  COMMENT "Making the deployable site in site/")
add_custom_target(solmea-site DEPENDS "${CMAKE_BINARY_DIR}/site/index.html")
