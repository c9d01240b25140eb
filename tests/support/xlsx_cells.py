#!/usr/bin/env python3
"""Prints every filled cell of an .xlsx file as read by openpyxl, one per line:
sheet, cell, type (n number, s text, d date), value, number format, bold (0/1), horizontal
alignment, vertical alignment (the spreadsheet's own "bottom" when none), tab-separated; then a
line "width COLUMN PIXELS" for each column given a width, "border CELL SIDES" for each cell
framed on some side (of "ltrb", filled or not), "merged RANGE" for each merged block, and
"page KEY VALUE" for how the sheet prints (margins in millimetres)."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])


def line(*fields):
    print("\t".join(str(f).replace("\t", " ").replace("\n", "\\n") for f in fields))


for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            sides = "".join(letter for letter, side in zip("ltrb", (cell.border.left, cell.border.top,
                                                                    cell.border.right, cell.border.bottom))
                            if side is not None and side.style)
            if sides:
                line("border", cell.coordinate, sides)
            if cell.value is None:
                continue
            value = cell.value.isoformat() if cell.data_type == "d" else repr(cell.value) if cell.data_type == "n" else cell.value
            line(sheet.title, cell.coordinate, cell.data_type, value, cell.number_format,
                 "1" if cell.font.b else "0", cell.alignment.horizontal or "", cell.alignment.vertical or "bottom")
    for letter, dimension in sorted(sheet.column_dimensions.items()):
        if dimension.width:
            line("width", letter, dimension.width)
    for merged in sheet.merged_cells.ranges:
        line("merged", merged.coord)
    setup, margins = sheet.page_setup, sheet.page_margins
    fit = sheet.sheet_properties.pageSetUpPr
    page = {
        "paper": setup.paperSize, "orientation": setup.orientation,
        "fit": "%s:%s" % (setup.fitToWidth if setup.fitToWidth is not None else 1,
                          setup.fitToHeight if setup.fitToHeight is not None else 1)
        if fit is not None and fit.fitToPage else "",
        "freeze": sheet.freeze_panes or "", "filter": sheet.auto_filter.ref or "",
        "titles": sheet.print_title_rows or "",
        "breaks": ",".join(str(b.id) for b in sheet.row_breaks.brk),
    }
    for name in ("left", "right", "top", "bottom", "header", "footer"):
        page["margin." + name] = round(getattr(margins, name) * 25.4, 1)
    for name, part in (("header", sheet.oddHeader), ("footer", sheet.oddFooter)):
        for place in ("left", "center", "right"):
            item = getattr(part, place)
            if item.text:
                page["%s.%s" % (name, place)] = item.text
                page["%s.%s.font" % (name, place)] = "%s %s" % (item.font, item.size)
    for key, value in page.items():
        line("page", key, value)
