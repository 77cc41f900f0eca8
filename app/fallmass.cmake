# SPDX-License-Identifier: GPL-3.0-or-later
# Fallmass binds the balance driver when it is loaded: libpondlink.so is a NEEDED library, found only
# through the run path $ORIGIN (the executable's own folder, never the current directory), and all of its
# functions are bound at start (-z now), so a missing library or function stops the loader before main.
# fallmass_bound_program() gives any executable exactly this binding (tests build a probe of the program
# with it), with the simulated balance copied next to it where the run path looks.
function(fallmass_bound_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE fm_workspace pondlink_simulated)
  target_link_options(${name} PRIVATE -Wl,-z,now)
  set_target_properties(${name} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "\$ORIGIN")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:pondlink_simulated>
            $<TARGET_FILE_DIR:${name}>/$<TARGET_SONAME_FILE_NAME:pondlink_simulated>
    VERBATIM)
endfunction()

fallmass_bound_program(fallmass ${CMAKE_CURRENT_LIST_DIR}/fallmass.cpp)
