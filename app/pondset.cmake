# SPDX-License-Identifier: GPL-3.0-or-later
# Pondset: its own small executable, linking only the installer library, the loading of Qt's translations
# and Qt.
add_executable(pondset ${CMAKE_CURRENT_SOURCE_DIR}/pondset.cpp)
target_link_libraries(pondset PRIVATE fm_installer fm_language)
# Pondset runs its trial loads in pondset-check, which must sit beside it.
add_dependencies(pondset pondset-check)
