# SPDX-License-Identifier: GPL-3.0-or-later
# The installed layout. Everything of Fallmass and Pondset lives in one relocatable program folder
# (<prefix>/lib/fallmass by default); <prefix>/bin holds relative symlinks to the two programs.
#
#   <programdir>/fallmass                  run path $ORIGIN: binds <programdir>/libpondlink.so
#   <programdir>/pondset
#   <programdir>/pondset-check             Pondset's trial load of a build, run as a separate program
#   <programdir>/libpondlink.so            the active driver; Pondset replaces it
#   <programdir>/WOhaus/libpondlink.so     the build of each make, the sources of Pondset's copy
#   <programdir>/WVibra/libpondlink.so
#   <programdir>/WMettler/libpondlink.so
#   <programdir>/WSartorius/libpondlink.so
#   <programdir>/WAnd/libpondlink.so
#   <programdir>/WSimulated/libpondlink.so the driver of a fresh install
#   <bindir>/fallmass, <bindir>/pondset -> symlinks into <programdir>
#   <datadir>/applications/*.desktop, <datadir>/metainfo/<id>.metainfo.xml (AppStream, for software centres)
#   <datadir>/icons/hicolor/scalable/apps/*.svg and <datadir>/icons/hicolor/<n>x<n>/apps/*.png
#   <mandir>/man1/*.1.gz                   the three programs' man pages in English
#   <mandir>/ru/man1/*.1.gz                the same pages in Russian
#   <datadir>/doc/fallmass/copyright, changelog.Debian.gz, <datadir>/lintian/overrides/fallmass
#
# installer/DriverFiles.h knows the same names. The active driver is not a packaged file (the operator's
# choice survives upgrades): a plain `cmake --install` puts the simulated build there when the folder has no
# driver yet, and the Debian package does the same in its postinst (cmake/Packaging.cmake).
# Rules are written for whichever targets exist, so the tree can be installed while parts are missing.

set(FALLMASS_INSTALL_PROGRAMDIR "lib/fallmass" CACHE STRING
    "Folder of Fallmass, Pondset and the driver builds, relative to the install prefix")
set(FM_COMPONENT fallmass)

# The component id of an AppStream file (its first <id>): the name it is installed under.
function(fm_metainfo_id file out)
  file(READ ${file} text)
  if(NOT text MATCHES "<id>([^<]+)</id>")
    message(FATAL_ERROR "${file}: no <id>")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
set(FM_ACTIVE_DRIVER_COMPONENT fallmass_active_driver)

if(TARGET fallmass)
  # Pondset writes the driver beside Fallmass; that only works while Fallmass looks there.
  get_target_property(fm_fallmass_rpath fallmass INSTALL_RPATH)
  if(NOT fm_fallmass_rpath STREQUAL "\$ORIGIN")
    message(WARNING "fallmass: install run path is '${fm_fallmass_rpath}', Pondset installs the driver into \$ORIGIN")
  endif()
  install(TARGETS fallmass RUNTIME DESTINATION ${FALLMASS_INSTALL_PROGRAMDIR} COMPONENT ${FM_COMPONENT})
endif()
if(TARGET pondset)
  install(TARGETS pondset pondset-check RUNTIME DESTINATION ${FALLMASS_INSTALL_PROGRAMDIR} COMPONENT ${FM_COMPONENT})
endif()

foreach(build IN ITEMS "pondlink_ohaus;WOhaus" "pondlink_vibra;WVibra" "pondlink_mettler;WMettler"
                       "pondlink_sartorius;WSartorius" "pondlink_and;WAnd" "pondlink_simulated;WSimulated")
  list(GET build 0 fm_target)
  list(GET build 1 fm_folder)
  if(TARGET ${fm_target})
    install(TARGETS ${fm_target} LIBRARY DESTINATION ${FALLMASS_INSTALL_PROGRAMDIR}/${fm_folder}
            COMPONENT ${FM_COMPONENT})
  endif()
endforeach()

# Relative symlinks keep the tree relocatable; both programs resolve their own folder through them.
file(RELATIVE_PATH FM_BIN_TO_PROGRAMDIR "/p/${CMAKE_INSTALL_BINDIR}" "/p/${FALLMASS_INSTALL_PROGRAMDIR}")
foreach(program IN ITEMS fallmass pondset)
  if(TARGET ${program})
    install(CODE "
      set(fm_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      file(MAKE_DIRECTORY \"\${fm_bin}\")
      message(STATUS \"Installing: \${fm_bin}/${program} -> ${FM_BIN_TO_PROGRAMDIR}/${program}\")
      file(CREATE_LINK \"${FM_BIN_TO_PROGRAMDIR}/${program}\" \"\${fm_bin}/${program}\" SYMBOLIC)
      " COMPONENT ${FM_COMPONENT})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${FM_COMPONENT})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT ${FM_COMPONENT})
    fm_metainfo_id(${PROJECT_SOURCE_DIR}/packaging/${program}.metainfo.xml fm_id)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${fm_id}.metainfo.xml COMPONENT ${FM_COMPONENT})
    list(APPEND FM_ICON_PROGRAMS ${program})
  endif()
endforeach()

# Generated at build time (target fallmass_package_files): the man pages compressed, with the version of
# project() in their title line, the Debian changelog compressed, and PNG icons rasterised from the SVG in
# the sizes desktops and software centres look up first (the SVG stays installed as the scalable one).
find_program(FM_GZIP gzip REQUIRED)
find_program(FM_RSVG_CONVERT rsvg-convert REQUIRED)  # Debian package librsvg2-bin
set(FM_ICON_SIZES 16 24 32 48 64 128 256)
set(fm_generated "")
function(fm_gzip_file source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${output} -DGZIP=${FM_GZIP} ${ARGN}
            -P ${PROJECT_SOURCE_DIR}/packaging/GzipFile.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/packaging/GzipFile.cmake VERBATIM)
endfunction()
# packaging/man/<program>.1 is the English page, packaging/man/ru/<program>.1 the Russian one (UTF-8, with a
# coding line); man picks the folder of the user's locale.
foreach(fm_program IN ITEMS fallmass pondset fallmass-analyze)
  if(TARGET ${fm_program})
    foreach(fm_language IN ITEMS "" "ru/")
      set(fm_out ${PROJECT_BINARY_DIR}/packaging/man/${fm_language}${fm_program}.1.gz)
      fm_gzip_file(${PROJECT_SOURCE_DIR}/packaging/man/${fm_language}${fm_program}.1 ${fm_out}
                   -DTITLE_VERSION=${PROJECT_VERSION})
      list(APPEND fm_generated ${fm_out})
      install(FILES ${fm_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/${fm_language}man1 COMPONENT ${FM_COMPONENT})
    endforeach()
  endif()
endforeach()
set(fm_out ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
fm_gzip_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${fm_out})
list(APPEND fm_generated ${fm_out})
install(FILES ${fm_out} ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/fallmass COMPONENT ${FM_COMPONENT})
# The tags lintian is told to accept, each with its reason in the file.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME fallmass COMPONENT ${FM_COMPONENT})
foreach(program IN LISTS FM_ICON_PROGRAMS)
  foreach(size IN LISTS FM_ICON_SIZES)
    set(fm_out ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}/${program}.png)
    add_custom_command(OUTPUT ${fm_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}x${size}
      COMMAND ${FM_RSVG_CONVERT} --width ${size} --height ${size} --output ${fm_out}
              ${PROJECT_SOURCE_DIR}/packaging/${program}.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${program}.svg VERBATIM)
    list(APPEND fm_generated ${fm_out})
    install(FILES ${fm_out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT ${FM_COMPONENT})
  endforeach()
endforeach()
add_custom_target(fallmass_package_files ALL DEPENDS ${fm_generated})

# Fresh tree: the simulated balance is active. An existing choice is kept.
if(TARGET pondlink_simulated)
  install(CODE "
    set(fm_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FALLMASS_INSTALL_PROGRAMDIR}\")
    if(NOT EXISTS \"\${fm_dir}/libpondlink.so\")
      message(STATUS \"Activating: \${fm_dir}/libpondlink.so (simulated balance)\")
      file(COPY_FILE \"\${fm_dir}/WSimulated/libpondlink.so\" \"\${fm_dir}/libpondlink.so\")
    endif()
    " COMPONENT ${FM_ACTIVE_DRIVER_COMPONENT})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
