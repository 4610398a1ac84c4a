#pragma once

#include <xlsxwriter.h>

// The calls the workbook makes of libxlsxwriter. Where the library is a shared one of the system
// (Linux), it is loaded only when a workbook is written: linked to the program, it and what it
// needs (OpenSSL's libcrypto among it) would be loaded and relocated at every start of the game,
// about 1.6 MiB before the splash. Where it is linked into the program (Windows), the calls are
// its own.
struct XlsxWriterLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_set_properties) workbook_set_properties;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_close) workbook_close;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes;
    decltype(&::worksheet_autofilter) worksheet_autofilter;
    decltype(&::worksheet_ignore_errors) worksheet_ignore_errors;
};

// The library's calls, or nothing when it cannot be loaded (not installed).
const XlsxWriterLibrary* XlsxWriter();
