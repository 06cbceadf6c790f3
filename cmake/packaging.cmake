# Installation and packages.
#
# Linux, cmake --install: the programs in bin/ (games/ with
# VORNAK_DEBIAN_LAYOUT), vornak.ini (the book on) and the book in share/vornak/
# (share/games/vornak/), where the engine finds them from its own path; the
# xboard engine-list entry in share/games/plugins/xboard/; the README and the
# licence in share/doc/vornak/; the man pages in share/man/man6/.
#
# The Debian package (cpack -G DEB) always has Debian's layout for games,
# whatever VORNAK_DEBIAN_LAYOUT says: its files are a second set of install
# rules, the component "debian", which a plain cmake --install leaves out. So
# one release build makes the tarball and the package.
#
# Windows: everything in one folder, as the zip holds it, with the text files
# in CRLF.
set(VORNAK_PROGRAMS vornak vornak-perft vornak-bench vornak-book vornak-annotate vornak-epd)
set(VORNAK_MAN_PAGES ${CMAKE_SOURCE_DIR}/docs/vornak.6 ${CMAKE_SOURCE_DIR}/docs/vornak-book.6
                     ${CMAKE_SOURCE_DIR}/docs/vornak-perft.6 ${CMAKE_SOURCE_DIR}/docs/vornak-bench.6
                     ${CMAKE_SOURCE_DIR}/docs/vornak-annotate.6 ${CMAKE_SOURCE_DIR}/docs/vornak-epd.6)
option(VORNAK_DEBIAN_LAYOUT "Install as Debian's games do: games/ and share/games/vornak/" OFF)

# The vornak.ini that installs and packages ship: the default file with the
# book switched on, since they ship the book (a first start without any
# vornak.ini still writes the default file, book off). Written at configure
# time; an edit of the original configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/vornak.ini)
file(READ ${CMAKE_SOURCE_DIR}/vornak.ini VORNAK_SHIPPED_INI)
string(FIND "${VORNAK_SHIPPED_INI}" "BOOK [ON or OFF]=OFF\n" book_line)
if(book_line LESS 0)
  message(FATAL_ERROR "vornak.ini has no line BOOK [ON or OFF]=OFF to switch the shipped book on in")
endif()
string(REPLACE "BOOK [ON or OFF]=OFF\n" "BOOK [ON or OFF]=ON\n" VORNAK_SHIPPED_INI "${VORNAK_SHIPPED_INI}")
file(WRITE ${CMAKE_BINARY_DIR}/dist/shipped/vornak.ini "${VORNAK_SHIPPED_INI}")

if(WIN32)
  install(TARGETS ${VORNAK_PROGRAMS} RUNTIME DESTINATION . COMPONENT vornak)
  # vornak.ini as the engine itself writes it on Windows, the README and the
  # licence under the names Windows users open with a double click
  foreach(text vornak.ini README.md COPYING)
    # written at configure time: an edit of the original configures again
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${text})
    if(text STREQUAL "vornak.ini")
      set(content "${VORNAK_SHIPPED_INI}")
    else()
      file(READ ${CMAKE_SOURCE_DIR}/${text} content)
    endif()
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    if(text STREQUAL "vornak.ini")
      set(shipped vornak.ini)
    elseif(text STREQUAL "README.md")
      set(shipped README.txt)
    else()
      set(shipped COPYING.txt)
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/dist/${shipped} "${content}")
    install(FILES ${CMAKE_BINARY_DIR}/dist/${shipped} DESTINATION . COMPONENT vornak)
  endforeach()
  install(FILES book.dat book.ind DESTINATION . COMPONENT vornak)
  # the pages README.txt links to, beside it as in the checkout
  install(DIRECTORY docs/ DESTINATION docs COMPONENT vornak FILES_MATCHING PATTERN "*.md")
else()
  include(GNUInstallDirs)

  # One layout: the programs in bin_dir, the data in data_dir, the rest where
  # the system's conventions put it. Extra arguments go to every rule
  # (EXCLUDE_FROM_ALL for the package's set).
  function(vornak_install_layout component bin_dir data_dir man_pages)
    install(TARGETS ${VORNAK_PROGRAMS} RUNTIME DESTINATION ${bin_dir} COMPONENT ${component} ${ARGN})
    install(FILES ${CMAKE_BINARY_DIR}/dist/shipped/vornak.ini book.dat book.ind DESTINATION ${data_dir}
            COMPONENT ${component} ${ARGN})
    install(FILES packaging/vornak.eng DESTINATION ${CMAKE_INSTALL_DATADIR}/games/plugins/xboard
            COMPONENT ${component} ${ARGN})
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornak COMPONENT ${component} ${ARGN})
    # the pages the README links to, beside it as in the checkout
    install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornak/docs COMPONENT ${component} ${ARGN}
            FILES_MATCHING PATTERN "*.md")
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT ${component} ${ARGN})
    # the interfaces' engine entries: PyChess's made at install time, with the
    # absolute path of the engine installed
    install(FILES dist/gnome-chess/engines.conf DESTINATION ${data_dir}/gnome-chess COMPONENT ${component} ${ARGN})
    install(FILES dist/scid/engines.dat DESTINATION ${data_dir}/scid COMPONENT ${component} ${ARGN})
    install(CODE "set(VORNAK_ENTRY_SOURCE \"${CMAKE_SOURCE_DIR}/dist/pychess/engines.json\")
                  set(VORNAK_BIN_DIR \"${bin_dir}\")
                  set(VORNAK_ENTRY_DIR \"${data_dir}/pychess\")
                  include(\"${CMAKE_SOURCE_DIR}/cmake/pychess-entry.cmake\")"
            COMPONENT ${component} ${ARGN})
  endfunction()

  if(VORNAK_DEBIAN_LAYOUT)
    vornak_install_layout(vornak games ${CMAKE_INSTALL_DATADIR}/games/vornak "${VORNAK_MAN_PAGES}")
  else()
    vornak_install_layout(vornak ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/vornak "${VORNAK_MAN_PAGES}")
  endif()
  install(FILES COPYING DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornak COMPONENT vornak)

  # The package's man pages and changelog compressed, as Debian ships them
  # (gzip -n: no name or time stamp, so the same text gives the same bytes),
  # and its licence in Debian's form, pointing to the system's copy of the GPL.
  find_program(VORNAK_GZIP gzip)
  set(debian_man_pages ${VORNAK_MAN_PAGES})
  if(VORNAK_GZIP)
    set(debian_man_pages "")
    set(compressed_files "")
    foreach(text ${VORNAK_MAN_PAGES} ${CMAKE_SOURCE_DIR}/packaging/changelog)
      get_filename_component(name ${text} NAME)
      set(compressed ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
      add_custom_command(OUTPUT ${compressed}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                         COMMAND ${VORNAK_GZIP} -9nc ${text} > ${compressed}
                         DEPENDS ${text} VERBATIM)
      list(APPEND compressed_files ${compressed})
      if(NOT name STREQUAL "changelog")
        list(APPEND debian_man_pages ${compressed})
      endif()
    endforeach()
    add_custom_target(compressed_package_files ALL DEPENDS ${compressed_files})
    install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornak
            COMPONENT debian EXCLUDE_FROM_ALL)
  endif()
  vornak_install_layout(debian games ${CMAKE_INSTALL_DATADIR}/games/vornak "${debian_man_pages}" EXCLUDE_FROM_ALL)
  install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornak COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# Packages: cmake --build --preset windows|release --target package makes
# the zip of the Windows programs or the tarball of the Linux ones; cpack -G
# DEB in the release build the Debian package (installed under /usr). All
# stripped.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-x86_64)
endif()
set(CPACK_PACKAGE_NAME vornak)
set(CPACK_PACKAGE_VENDOR "Vornak developers")
set(CPACK_PACKAGE_FILE_NAME vornak-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Vornak developers <vornak@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
# the package's long description, in lines of Debian's width
set(CPACK_PACKAGE_DESCRIPTION "Vornak plays chess on the console, under xboard-protocol interfaces\n\
(xboard, WinBoard, Cute Chess) and under UCI interfaces, directly or through\n\
polyglot. It comes with an opening book and a tool that builds books from\n\
games in PGN, and with tools for analysts: one annotates games (PGN with\n\
evaluations, marked mistakes and better lines, and an HTML page with a board\n\
and the score graph), one runs test suites of positions in EPD.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
# the libraries' versions from dpkg-shlibdeps (dpkg-dev) where it is installed
find_program(VORNAK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VORNAK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# Which files each generator takes: the archives the ordinary install, the
# Debian package its own set (cmake/package-components.cmake, read by cpack).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package-components.cmake)
include(CPack)
