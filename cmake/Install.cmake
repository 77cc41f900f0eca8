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
#   <datadir>/applications/*.desktop, <datadir>/icons/hicolor/scalable/apps/*.svg
#
# installer/DriverFiles.h knows the same names. The active driver is not a packaged file (the operator's
# choice survives upgrades): a plain `cmake --install` puts the simulated build there when the folder has no
# driver yet, and the Debian package does the same in its postinst (cmake/Packaging.cmake).
# Rules are written for whichever targets exist, so the tree can be installed while parts are missing.

set(FALLMASS_INSTALL_PROGRAMDIR "lib/fallmass" CACHE STRING
    "Folder of Fallmass, Pondset and the driver builds, relative to the install prefix")
set(FM_COMPONENT fallmass)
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
  endif()
endforeach()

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
