# Fallmass binds the balance driver when it is loaded: libpondlink.so is a NEEDED library, found only
# through the run path $ORIGIN (the executable's own folder, never the current directory), and all of its
# functions are bound at start (-z now), so a missing library or function stops the loader before main.
add_executable(fallmass fallmass.cpp)
target_link_libraries(fallmass PRIVATE fm_workspace pondlink_simulated)
target_link_options(fallmass PRIVATE -Wl,-z,now)
set_target_properties(fallmass PROPERTIES
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "\$ORIGIN")
# The simulated balance goes next to the program, where the run path looks.
add_custom_command(TARGET fallmass POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:pondlink_simulated>
          $<TARGET_FILE_DIR:fallmass>/$<TARGET_SONAME_FILE_NAME:pondlink_simulated>
  VERBATIM)
