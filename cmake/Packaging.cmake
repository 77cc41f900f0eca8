# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (cpack -G DEB): the tree of cmake/Install.cmake under /usr. Its dependencies come from
# dpkg-shlibdeps and the list below. The active driver is left out of the package and put in place by
# postinst when missing, so an upgrade keeps the make Pondset installed; prerm removes it again on removal.
#
# Version: the upstream version is the one of project() in CMakeLists.txt; the Debian revision is the one of
# the newest entry of packaging/debian/changelog, whose upstream part must be that version (as must the
# newest release of each AppStream file), so a new version cannot be packaged with a stale changelog.

set(FALLMASS_PACKAGE_MAINTAINER "Fallmass developers <fallmass@example.org>" CACHE STRING
    "Maintainer field of the Debian package, \"Name <address>\"; set it to the real address when packaging")

file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog fm_changelog_top LIMIT_COUNT 1)
if(NOT fm_changelog_top MATCHES "^fallmass \\(([^)-]+)-([^)]+)\\)")
  message(FATAL_ERROR "packaging/debian/changelog: the first line is not \"fallmass (<version>-<revision>) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog: the newest entry is for ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}; add an entry \"fallmass (${PROJECT_VERSION}-1)\"")
endif()
set(FM_DEBIAN_REVISION ${CMAKE_MATCH_2})
foreach(fm_metainfo IN ITEMS fallmass pondset)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/${fm_metainfo}.metainfo.xml fm_text)
  if(NOT fm_text MATCHES "<release version=\"([^\"]+)\"" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/${fm_metainfo}.metainfo.xml: the newest <release> is not ${PROJECT_VERSION}, "
                        "the version of the project; add one")
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fallmass)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FM_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "Fallmass developers")
set(CPACK_PACKAGE_CONTACT "${FALLMASS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FALLMASS_PACKAGE_MAINTAINER}")
# The long description: one line of the control file per line here (Debian's tools show at most 80 columns).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sedimentation analysis workstation with balance polling")
set(CPACK_PACKAGE_DESCRIPTION [[
Fallmass polls a laboratory balance, plots the sedimentation curve live and
turns it into a particle-size analysis by Stokes settling: a class table,
histograms, four fitted distribution laws, a report and a picture.
Pondset installs the driver build for the balance make (Ohaus, Vibra or a
simulated balance); fallmass-analyze runs the analysis from the command line.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the faces the pictures are drawn in (metric-compatible stand-ins for the
# Windows fonts, and the fallback face), Qt's own translations, which both programs load for the user's
# locale, and xdg-utils, through which the spreadsheet export finds the desktop's spreadsheet application.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Fallmass needs libpondlink.so, which lies beside it only after postinst; the simulated build stands in
# for it (the same interface, the same libraries). The path is relative to the staging folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CPACK_PACKAGING_INSTALL_PREFIX}/${FALLMASS_INSTALL_PROGRAMDIR}/WSimulated")
string(REGEX REPLACE "^/" "" CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
       "${CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# One package of the listed components: everything but the active driver.
set(CPACK_COMPONENTS_ALL ${FM_COMPONENT})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(FM_PACKAGED_PROGRAMDIR "${CPACK_PACKAGING_INSTALL_PREFIX}/${FALLMASS_INSTALL_PROGRAMDIR}")
foreach(script IN ITEMS postinst prerm)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/${script}.in
                 ${PROJECT_BINARY_DIR}/packaging/debian/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/debian/${script})
endforeach()

include(CPack)
