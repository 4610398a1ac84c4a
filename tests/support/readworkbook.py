#!/usr/bin/python3
"""Prints an .xlsx workbook's cells with their types as JSON, as a spreadsheet reads them.

{"sheets": [{"name": ..., "rows": [[{"type": ..., "value": ...}, ...], ...]}]}: type "text",
"number", "date" ("yyyy-mm-dd hh:mm:ss", with "format", the cell's number format), "formula" or
"blank". Excel reads "_xHHHH_" in a text as the character HHHH; openpyxl leaves that to its user,
so it is done here, as Excel does it.
"""

import json
import re
import sys

import openpyxl

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def cell_of(cell):
    if cell.value is None:
        return {"type": "blank"}
    if cell.data_type == "f":
        return {"type": "formula", "value": str(cell.value)}
    if cell.data_type == "s":
        return {"type": "text", "value": ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), cell.value)}
    if cell.data_type == "d" or cell.is_date:
        return {"type": "date", "value": cell.value.strftime("%Y-%m-%d %H:%M:%S"),
                "format": cell.number_format}
    if cell.data_type == "n":
        return {"type": "number", "value": cell.value}
    return {"type": cell.data_type, "value": str(cell.value)}


def main():
    workbook = openpyxl.load_workbook(sys.argv[1])
    sheets = []
    for sheet in workbook.worksheets:
        rows = [[cell_of(cell) for cell in row] for row in sheet.iter_rows()]
        sheets.append({"name": sheet.title, "rows": rows, "frozen": sheet.freeze_panes,
                       "filter": sheet.auto_filter.ref})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


main()
