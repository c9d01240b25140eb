#!/usr/bin/env python3
"""Prints every filled cell of an .xlsx file as read by openpyxl, one per line:
sheet, cell, type (n number, s text, d date), value, number format, bold (0/1), horizontal
alignment, tab-separated; then a line "width COLUMN PIXELS" for each column given a width."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value.isoformat() if cell.data_type == "d" else repr(cell.value) if cell.data_type == "n" else cell.value
            fields = [sheet.title, cell.coordinate, cell.data_type, str(value), cell.number_format,
                      "1" if cell.font.b else "0", cell.alignment.horizontal or ""]
            print("\t".join(f.replace("\t", " ").replace("\n", "\\n") for f in fields))
    for letter, dimension in sorted(sheet.column_dimensions.items()):
        if dimension.width:
            print(f"width\t{letter}\t{dimension.width}")
