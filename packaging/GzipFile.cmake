# SPDX-License-Identifier: GPL-3.0-or-later
# Compresses one file as Debian wants it in a package: gzip -9 without the name and time stamp, so two builds
# of the same text give the same bytes. With TITLE_VERSION the man page's title line names that version.
#   cmake -DIN=<file> -DOUT=<file.gz> -DGZIP=<gzip> [-DTITLE_VERSION=<x.y.z>] -P GzipFile.cmake
file(READ "${IN}" text)
if(DEFINED TITLE_VERSION)
  string(REGEX REPLACE "(\n|^)(\\.TH [^\n]*\"Fallmass )[^\"\n]*\"" "\\1\\2${TITLE_VERSION}\"" text "${text}")
endif()
file(WRITE "${OUT}.plain" "${text}")
execute_process(COMMAND "${GZIP}" -9 -n -c "${OUT}.plain" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
file(REMOVE "${OUT}.plain")
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip of ${IN} failed: ${status}")
endif()
