# SPDX-License-Identifier: GPL-3.0-or-later
# The programs' translations: Qt Linguist sources (translations/<part>_<language>.ts, kept up to date by
# scripts/translations), compiled by lrelease when the target builds and built into it as resources under
# :/i18n (fm::InstallLanguage loads them) or, for a balance driver, :/i18n/drivers (the driver loads its own).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

# fm_add_translations(TARGET PART [PREFIX prefix] LANGUAGES language...)
function(fm_add_translations target part)
  cmake_parse_arguments(T "" "PREFIX" "LANGUAGES" ${ARGN})
  if(NOT T_PREFIX)
    set(T_PREFIX /i18n)
  endif()
  set(ts_files "")
  foreach(language ${T_LANGUAGES})
    list(APPEND ts_files ${PROJECT_SOURCE_DIR}/translations/${part}_${language}.ts)
  endforeach()
  # Only the build step: scripts/translations updates the sources, with the markers of the libraries
  # without Qt that lupdate must know.
  qt_add_lrelease(${target} NO_GLOBAL_TARGET TS_FILES ${ts_files} OPTIONS -silent QM_FILES_OUTPUT_VARIABLE qm_files)
  qt_add_resources(${target} ${target}_translations PREFIX ${T_PREFIX} BASE ${CMAKE_CURRENT_BINARY_DIR}
                   FILES ${qm_files})
endfunction()
