# Debian packages through CPack (scripts/package.sh): one per install
# component of cmake/Install.cmake, named after it, with the libraries'
# packages found by dpkg-shlibdeps and the data the game opens at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME solmea-rpg)
set(CPACK_PACKAGE_VENDOR "The Solmea RPG developers")
set(CPACK_PACKAGE_CONTACT "The Solmea RPG developers <${SOLMEA_MAINTAINER_EMAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${solmea_game})
if(TARGET solmea-ranking-server)
  list(APPEND CPACK_COMPONENTS_ALL ${solmea_server})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_SOLMEA-RPG_PACKAGE_NAME solmea-rpg)
set(CPACK_DEBIAN_SOLMEA-RPG_PACKAGE_SECTION games)
# The Japanese font fontconfig finds, and the General MIDI soundfont the music plays with.
set(CPACK_DEBIAN_SOLMEA-RPG_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-japanese-gothic, timgm6mb-soundfont")
# The first line is the synopsis (so project() has no DESCRIPTION, which CPack
# would put before it); CPack indents the rest and dots the empty line.
set(CPACK_DEBIAN_SOLMEA-RPG_DESCRIPTION "turn-based tap-battle RPG
Solmea RPG (ソルメアRPG) is a turn-based RPG played with taps: fight one
enemy after another, gain experience and levels, and spend status points
between battles. Your best run goes on the ranking board, on this device
or on a ranking server.

The game plays in a window, or headless by driver commands for scripts.")

set(CPACK_DEBIAN_SOLMEA-RANKING-SERVER_PACKAGE_NAME solmea-ranking-server)
set(CPACK_DEBIAN_SOLMEA-RANKING-SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SOLMEA-RANKING-SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SOLMEA-RANKING-SERVER_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/packaging/server/postinst;${CMAKE_SOURCE_DIR}/packaging/server/postrm;${CMAKE_SOURCE_DIR}/packaging/server/conffiles")
set(CPACK_DEBIAN_SOLMEA-RANKING-SERVER_DESCRIPTION "ranking board server of Solmea RPG
The HTTP JSON service that keeps the best scores of Solmea RPG's players,
in SQLite or PostgreSQL, and can serve the game's web build beside it.

It comes with a systemd unit (one instance per port), its settings in
/etc/solmea and an example nginx site to put in front of it.")

include(CPack)
