# What `cmake --install` lays out under its prefix, in the FHS layout. Each
# part is a component, one Debian package each (cmake/Package.cmake):
#   solmea-rpg: the game in games/ (as Debian's games are), the modules it loads when used in
#     lib/solmea-rpg/, its assets in share/solmea-rpg/assets/ (where
#     src/app/AssetDir.cpp looks for them beside the executable, so the two
#     paths move together), the launcher entry, icons, metainfo, man page;
#   solmea-ranking-server: the server, its systemd unit, its settings and
#     the nginx site as an example.
# Each has README, CHANGELOG and LICENSE in share/doc/<package>/.
include(GNUInstallDirs)
set(solmea_game solmea-rpg)
set(solmea_server solmea-ranking-server)

# Installed into /usr, settings go to /etc and units to Debian's
# /lib/systemd/system; under any other prefix, beneath it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(solmea_conf_dir /etc/solmea)
  set(solmea_unit_dir /lib/systemd/system)
else()
  set(solmea_conf_dir etc/solmea)
  set(solmea_unit_dir lib/systemd/system)
endif()

# The release dates, from CHANGELOG.md's headings ("## 0.4.0 (2027-01-04)"),
# which must name this version.
file(STRINGS "${CMAKE_SOURCE_DIR}/CHANGELOG.md" solmea_release_lines REGEX "^## [0-9.]+ \\(")
set(SOLMEA_METAINFO_RELEASES "")
foreach(line IN LISTS solmea_release_lines)
  string(REGEX REPLACE "^## ([0-9.]+) \\(([0-9-]+)\\).*" "\\1;\\2" release "${line}")
  list(GET release 0 version)
  list(GET release 1 date)
  string(APPEND SOLMEA_METAINFO_RELEASES "    <release version=\"${version}\" date=\"${date}\"/>\n")
  if(version STREQUAL PROJECT_VERSION)
    set(SOLMEA_RELEASE_DATE "${date}")
  endif()
endforeach()
if(NOT SOLMEA_RELEASE_DATE)
  message(FATAL_ERROR "CHANGELOG.md has no heading for version ${PROJECT_VERSION}")
endif()
# Debian's changelogs want the date as RFC 2822.
execute_process(COMMAND date -u -R -d "${SOLMEA_RELEASE_DATE}"
                OUTPUT_VARIABLE SOLMEA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(SOLMEA_MAINTAINER_EMAIL "developers@solmea-rpg.example.org")
string(STRIP "${SOLMEA_METAINFO_RELEASES}" SOLMEA_METAINFO_RELEASES)
set(SOLMEA_METAINFO_RELEASES "    ${SOLMEA_METAINFO_RELEASES}")

# Man pages (docs/man/*.in), with the version and date, compressed as
# Debian ships them.
set(solmea_generated "${CMAKE_BINARY_DIR}/install")
function(solmea_man_page page component)
  configure_file("${CMAKE_SOURCE_DIR}/docs/man/${page}.in" "${solmea_generated}/${page}" @ONLY)
  add_custom_command(OUTPUT "${solmea_generated}/${page}.gz"
                     COMMAND gzip -9nkf "${solmea_generated}/${page}"
                     DEPENDS "${solmea_generated}/${page}")
  add_custom_target(man_${page} ALL DEPENDS "${solmea_generated}/${page}.gz")
  string(REGEX REPLACE ".*\\." "" section "${page}")
  install(FILES "${solmea_generated}/${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}"
          COMPONENT ${component})
endfunction()

# README, CHANGELOG and LICENSE of a package, with Debian's copyright and
# changelog files beside them.
function(solmea_package_docs component)
  set(doc_dir "${CMAKE_INSTALL_DATAROOTDIR}/doc/${component}")
  install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/CHANGELOG.md"
                "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/packaging/copyright"
          DESTINATION "${doc_dir}" COMPONENT ${component})
  set(PACKAGE_NAME ${component})
  configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in"
                 "${solmea_generated}/${component}/changelog" @ONLY)
  add_custom_command(OUTPUT "${solmea_generated}/${component}/changelog.gz"
                     COMMAND gzip -9nkf "${solmea_generated}/${component}/changelog"
                     DEPENDS "${solmea_generated}/${component}/changelog")
  add_custom_target(changelog_${component} ALL
                    DEPENDS "${solmea_generated}/${component}/changelog.gz")
  install(FILES "${solmea_generated}/${component}/changelog.gz" DESTINATION "${doc_dir}"
          COMPONENT ${component})
endfunction()

# The game.
install(TARGETS solmea RUNTIME DESTINATION games COMPONENT ${solmea_game})
# The modules loaded when used, where src/platform/core/LoadedModule.cpp looks.
install(TARGETS solmea_http solmea_audio LIBRARY DESTINATION lib/solmea-rpg
        COMPONENT ${solmea_game})
install(DIRECTORY "${SOLMEA_ASSET_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/solmea-rpg/assets"
        COMPONENT ${solmea_game})
install(FILES "${CMAKE_SOURCE_DIR}/desktop/solmea-rpg.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ${solmea_game})
# Named by the game's id in the stores, as AppStream wants a reversed domain.
configure_file("${CMAKE_SOURCE_DIR}/desktop/com.zelvo.solmearpg.metainfo.xml.in"
               "${solmea_generated}/com.zelvo.solmearpg.metainfo.xml" @ONLY)
install(FILES "${solmea_generated}/com.zelvo.solmearpg.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT ${solmea_game})
# The heroine's face, square and legible when small (the window's icon too,
# src/app/WindowGame.cpp); drawn at the usual sizes where rsvg-convert is.
set(solmea_icon "${SOLMEA_ASSET_DIR}/art/heroine_face1.svg")
install(FILES "${solmea_icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME solmea-rpg.svg COMPONENT ${solmea_game})
find_program(SOLMEA_RSVG_CONVERT rsvg-convert)
if(SOLMEA_RSVG_CONVERT)
  set(icon_files "")
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(icon "${solmea_generated}/icons/${size}x${size}/solmea-rpg.png")
    add_custom_command(OUTPUT "${icon}"
                       COMMAND "${CMAKE_COMMAND}" -E make_directory "${solmea_generated}/icons/${size}x${size}"
                       COMMAND "${SOLMEA_RSVG_CONVERT}" --width=${size} --height=${size}
                               --keep-aspect-ratio --format=png --output "${icon}" "${solmea_icon}"
                       DEPENDS "${solmea_icon}")
    list(APPEND icon_files "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            COMPONENT ${solmea_game})
  endforeach()
  add_custom_target(solmea_icons ALL DEPENDS ${icon_files})
else()
  message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): only the scalable icon is installed")
endif()
solmea_man_page(solmea.6 ${solmea_game})
solmea_package_docs(${solmea_game})

# The server, with its unit naming the installed program and settings.
if(TARGET solmea-ranking-server)
  install(TARGETS solmea-ranking-server RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
          COMPONENT ${solmea_server})
  # The unit in deploy/ names Debian's paths; under another prefix, its own.
  set(unit solmea-ranking-server@.service)
  install(CODE "set(UNIT_SOURCE \"${CMAKE_SOURCE_DIR}/deploy/systemd/${unit}\")
                set(UNIT_OUTPUT \"${solmea_generated}/${unit}\")
                include(\"${CMAKE_SOURCE_DIR}/cmake/WriteUnit.cmake\")"
          COMPONENT ${solmea_server})
  install(FILES "${solmea_generated}/${unit}" DESTINATION "${solmea_unit_dir}"
          COMPONENT ${solmea_server})
  install(FILES "${CMAKE_SOURCE_DIR}/deploy/systemd/ranking-server.env"
          DESTINATION "${solmea_conf_dir}" COMPONENT ${solmea_server})
  install(FILES "${CMAKE_SOURCE_DIR}/deploy/nginx/solmea-ranking.conf"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${solmea_server}/examples/nginx"
          COMPONENT ${solmea_server})
  solmea_man_page(solmea-ranking-server.8 ${solmea_server})
  solmea_package_docs(${solmea_server})
endif()
