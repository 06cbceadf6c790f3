# Run at install time (install(CODE), cmake/packaging.cmake): writes PyChess's
# engine entry with the absolute path of the engine being installed, since
# PyChess drops an entry whose command is not an absolute path.
#   VORNAK_ENTRY_SOURCE  dist/pychess/engines.json, the entry with "command": "vornak"
#   VORNAK_BIN_DIR       the programs' folder under the prefix
#   VORNAK_ENTRY_DIR     the folder for the entry under the prefix
# A package staged under a DESTDIR (the Debian package) runs from
# CMAKE_INSTALL_PREFIX. The tarball is staged under CPack's own folder and
# unpacked anywhere: its entry keeps "vornak", for the user to replace with
# the path of bin/vornak where it was unpacked.
set(prefix "${CMAKE_INSTALL_PREFIX}")
file(READ "${VORNAK_ENTRY_SOURCE}" entry)
string(FIND "${entry}" "\"command\": \"vornak\"" at)
if(at LESS 0)
  message(FATAL_ERROR "${VORNAK_ENTRY_SOURCE} has no \"command\": \"vornak\" to put the engine's path in")
endif()
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VORNAK_ENTRY_DIR}/engines.json")
if("$ENV{DESTDIR}" STREQUAL "" AND CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  message(STATUS "Installing: ${target} (the command stays vornak: the archive is unpacked anywhere)")
else()
  string(REPLACE "\"command\": \"vornak\"" "\"command\": \"${prefix}/${VORNAK_BIN_DIR}/vornak\"" entry "${entry}")
  message(STATUS "Installing: ${target} (the engine: ${prefix}/${VORNAK_BIN_DIR}/vornak)")
endif()
file(WRITE "${target}" "${entry}")
