# SPDX-License-Identifier: GPL-3.0-or-later
# fallmass_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with ctest, running on Qt's offscreen platform.
find_package(GTest REQUIRED)

# What every test runs under: no display, the C locale (so Russian texts and the point as separator), and
# a settings folder of the build's own, so that a developer's fallmass.conf (its language, say) reaches no
# test. A test that needs another language or locale sets its own.
set(FM_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/tests/config-home")

function(fallmass_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${FM_TEST_ENVIRONMENT};FALLMASS_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
