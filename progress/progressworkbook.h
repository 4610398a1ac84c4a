#pragma once

#include <QString>
#include <cstddef>

#include "history/historyfigures.h"

// The figures as an .xlsx workbook for spreadsheets, which opens right by a double click in Excel
// in any locale and in LibreOffice: the sheets of WorkbookSheets, Russian names and headings,
// names as text cells exactly as the history holds them, counts as numbers.

// A sheet takes this many rows under its heading; the rows beyond go on to a sheet of the same
// name with its number, "(2)" and so on.
inline constexpr std::size_t kRowsPerSheet = 1048575;

// The file at path is replaced only once the new one is written whole. False when it could not
// be written; the old file, if any, is then as it was.
bool SaveWorkbook(const HistoryFigures& figures, const QString& path,
                  std::size_t rowsPerSheet = kRowsPerSheet);
