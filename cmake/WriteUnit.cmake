# Run at install time (cmake/Install.cmake): the server's unit, whose
# deploy/ copy names Debian's paths, with the paths of the prefix it is
# installed under (`cmake --install --prefix` included).
#   UNIT_SOURCE, UNIT_OUTPUT: the unit read and the one written.
file(READ "${UNIT_SOURCE}" unit_text)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(conf_dir /etc/solmea)
else()
  set(conf_dir "${CMAKE_INSTALL_PREFIX}/etc/solmea")
endif()
string(REPLACE "/usr/bin/" "${CMAKE_INSTALL_PREFIX}/bin/" unit_text "${unit_text}")
string(REPLACE "/etc/solmea/" "${conf_dir}/" unit_text "${unit_text}")
file(WRITE "${UNIT_OUTPUT}" "${unit_text}")
