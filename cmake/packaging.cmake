# What a sysop installs: the door, its pictures, the manual page, the guide, the
# examples of starting it, and the Debian package of all of it (cpack -G DEB).
# Installing and packaging take what was built (the door alone is enough) and never
# start a build of everything themselves, tests included, behind the sysop's back.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Windows: one zip (cpack -G ZIP), the door tradition: the program, the pictures, the
# guide, the manual page as text, unpacked anywhere.
if(WIN32)
  install(TARGETS tarmade RUNTIME DESTINATION ${TARMADE_INSTALL_BINDIR})
  file(GLOB tarmacade_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.SCR ${CMAKE_SOURCE_DIR}/data/*.ASC)
  install(FILES ${tarmacade_pictures} DESTINATION ${TARMADE_PICTURES_SUBDIR})
  install(FILES docs/sysop-guide.md README.md packaging/copyright DESTINATION ${TARMADE_DOC_SUBDIR})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/tarmade.6)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  execute_process(COMMAND groff -mandoc -Tascii -P-cbou ${CMAKE_SOURCE_DIR}/docs/tarmade.6
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/tarmade.txt RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "groff could not render the manual page as text")
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/packaging/tarmade.txt DESTINATION ${TARMADE_DOC_SUBDIR})
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME tarmacade)
  set(CPACK_PACKAGE_FILE_NAME tarmacade-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS tarmade RUNTIME DESTINATION ${TARMADE_INSTALL_BINDIR})
file(GLOB tarmacade_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.SCR ${CMAKE_SOURCE_DIR}/data/*.ASC)
install(FILES ${tarmacade_pictures} DESTINATION ${TARMADE_PICTURES_SUBDIR})
# The sysop's README, not the developers' one: tools/ is not installed.
install(FILES docs/sysop-guide.md packaging/README DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB tarmacade_examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/examples/*)
install(FILES ${tarmacade_examples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The manual page and the changelog go compressed, as Debian keeps them. They are
# compressed when the build is configured (a change to either configures it again), so
# `cmake --install` of a build that made only the door has them too.
function(tarmacade_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  # -n: no name or time inside, so the same page gives the same bytes.
  execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/${source}
                  OUTPUT_FILE ${gzipped} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
tarmacade_install_gzipped(docs/tarmade.6 ${CMAKE_INSTALL_MANDIR}/man6)
tarmacade_install_gzipped(packaging/changelog ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tarmacade)
set(CPACK_PACKAGE_VENDOR "Tarmacade")
set(CPACK_PACKAGE_CONTACT "Tarmacade maintainers <maintainers@users.noreply.c-seed-3f6019e4.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "long-haul trucking door game for BBSes")
set(CPACK_PACKAGE_DESCRIPTION "Tarmacade is a door: a bulletin-board system starts it for one caller,
who drives a truck from Los Angeles to New York hour by hour through
weather, fatigue, police radar, weigh stations, breakdowns and truck
stops, to deliver the load on time. A profitable trip goes on the
board's shared top-ten scoreboard, also written out as bulletins.

The door reads the drop files of the common BBSes (DOOR32.SYS, DOOR.SYS,
CHAIN.TXT and others), plays on standard I/O, a socket the BBS hands
over or a serial line, speaks telnet when started by inetd or systemd,
and offers each game's screen to the sysop on a local socket.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the shared libraries the door uses, with their versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# A cross build is packaged for its own machine, named as Debian names it (arm64,
# armhf), and dpkg-shlibdeps reads that machine's libraries: those Debian installs for
# a foreign architecture (dpkg --add-architecture), whose symbols files give the same
# versions a native build would.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                  OUTPUT_VARIABLE tarmacade_target OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg-architecture -t ${tarmacade_target} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE tarmacade_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND dpkg-architecture -t ${tarmacade_target} -qDEB_HOST_MULTIARCH
                  OUTPUT_VARIABLE tarmacade_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(tarmacade_deb_arch)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${tarmacade_deb_arch})
    set(TARMACADE_DEB_HOST_ARCH ${tarmacade_deb_arch})
    if(NOT EXISTS /usr/lib/${tarmacade_multiarch}/libstdc++.so.6)
      message(STATUS "The ${tarmacade_deb_arch} package's Depends need that machine's libraries: "
                     "dpkg --add-architecture ${tarmacade_deb_arch} && apt-get update && "
                     "apt-get install libstdc++6:${tarmacade_deb_arch}")
    endif()
  endif()
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/cpack_project.cmake.in ${CMAKE_BINARY_DIR}/cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_project.cmake)
include(CPack)
