#!/usr/bin/env python3
"""Reads a workbook with openpyxl, a spreadsheet reader of its own, and prints as JSON the
first worksheet's name, every cell's type ("n" number, "s" string), value and number format,
and the column widths. A file openpyxl cannot read ends with status 2 and its reason."""
import json
import sys

import openpyxl


def main():
    try:
        libro = openpyxl.load_workbook(sys.argv[1])
    except Exception as error:  # the reader's own refusal is the finding
        print(f"{type(error).__name__}: {error}", file=sys.stderr)
        return 2
    hoja = libro.worksheets[0]
    celdas = {}
    for fila in hoja.iter_rows():
        for celda in fila:
            if celda.value is None:
                continue
            celdas[celda.coordinate] = {"tipo": celda.data_type, "valor": celda.value, "formato": celda.number_format}
    anchos = {letra: d.width for letra, d in hoja.column_dimensions.items() if d.customWidth}
    json.dump({"hoja": hoja.title, "celdas": celdas, "anchos": anchos}, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
