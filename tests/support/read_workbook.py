#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a workbook with openpyxl and prints its first sheet for the tests.

Output: the number of sheets on the first line, then one line per row of the first sheet, its cells
separated by TAB, each as <type>:<value>: "n:" a number (repr of the float, which reads back exactly),
"s:" a text, "e:" an empty cell.
"""
import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    print(len(book.worksheets))
    sheet = book.worksheets[0]
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            if cell.value is None:
                cells.append("e:")
            elif cell.data_type == "n" and isinstance(cell.value, (int, float)):
                cells.append("n:" + repr(float(cell.value)))
            else:
                cells.append("s:" + str(cell.value))
        print("\t".join(cells))


if __name__ == "__main__":
    main(sys.argv[1])
