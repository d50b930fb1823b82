# Flags of the web build, set before any target. The game throws and catches
# C++ exceptions, which Emscripten turns off unless asked: without them the
# first throw would end the run without a word.
if(NOT SOLMEA_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs SOLMEA_WEB_PREFIX: build it with scripts/build-web.sh")
endif()
# ICU's data comes in as C source.
enable_language(C)
add_compile_options(-fexceptions)
# libc++ 13 has coroutines only under std::experimental, which clang 14
# accepts with a warning on every routine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# The SDL back end links with stand-ins for its fontconfig lookup, for
# SDL's text input, which opens no keyboard on a phone, and for the music
# that is all there from the start on a desktop, and has the page's browser
# make its pictures.
set(SOLMEA_WEB_SDL_SOURCES "${CMAKE_SOURCE_DIR}/web/platform/WebFontLookup.cpp"
    "${CMAKE_SOURCE_DIR}/web/platform/PageTextField.cpp" "${CMAKE_SOURCE_DIR}/web/platform/PageClips.cpp"
    "${CMAKE_SOURCE_DIR}/web/platform/BrowserPicture.cpp")
# The engine layer's own stand-ins: the ranking store's requests through the
# browser's fetch, links through window.open, the page as the device, and
# the stores' folder written back to IndexedDB.
set(SOLMEA_WEB_PLATFORM_SOURCES "${CMAKE_SOURCE_DIR}/web/platform/FetchTransport.cpp"
    "${CMAKE_SOURCE_DIR}/web/platform/BrowserLinkLauncher.cpp"
    "${CMAKE_SOURCE_DIR}/web/platform/PageDevice.cpp"
    "${CMAKE_SOURCE_DIR}/web/platform/PageFolderWriteBack.cpp")
