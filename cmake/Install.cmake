# What `cmake --install` lays out under its prefix: the game in bin/, the
# modules it loads when used in lib/solmea-rpg/, its
# assets in share/solmea-rpg/assets/ (where src/app/AssetDir.cpp looks for
# them beside the executable, so the two paths move together), and the
# desktop's launcher entry and icon.
install(TARGETS solmea RUNTIME DESTINATION bin)
# The modules loaded when used, where src/platform/core/LoadedModule.cpp looks.
install(TARGETS solmea_http solmea_audio LIBRARY DESTINATION lib/solmea-rpg)
install(DIRECTORY "${SOLMEA_ASSET_DIR}/" DESTINATION share/solmea-rpg/assets)
install(FILES "${CMAKE_SOURCE_DIR}/desktop/solmea-rpg.desktop" DESTINATION share/applications)
# The heroine's face, square and legible when small.
install(FILES "${SOLMEA_ASSET_DIR}/art/heroine_face1.svg"
        DESTINATION share/icons/hicolor/scalable/apps RENAME solmea-rpg.svg)
