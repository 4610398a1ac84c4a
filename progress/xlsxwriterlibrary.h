#pragma once

#include <xlsxwriter.h>

// Every call the workbook makes, listed once: the struct, the linked calls and the loading walk it.
#define SOCH_XLSXWRITER_CALLS(CALL) \
    CALL(workbook_new_opt)          \
    CALL(workbook_set_properties)   \
    CALL(workbook_add_format)       \
    CALL(workbook_add_worksheet)    \
    CALL(workbook_close)            \
    CALL(format_set_bold)           \
    CALL(format_set_num_format)     \
    CALL(worksheet_set_column)      \
    CALL(worksheet_write_string)    \
    CALL(worksheet_write_number)    \
    CALL(worksheet_write_datetime)  \
    CALL(worksheet_freeze_panes)    \
    CALL(worksheet_autofilter)      \
    CALL(worksheet_ignore_errors)

// The calls the workbook makes of libxlsxwriter. Where the library is a shared one of the system
// (Linux), it is loaded only when a workbook is written: linked to the program, it and what it
// needs (OpenSSL's libcrypto among it) would be loaded and relocated at every start of the game,
// about 1.6 MiB before the splash. Where it is linked into the program (Windows), the calls are
// its own.
struct XlsxWriterLibrary {
#define SOCH_XLSXWRITER_MEMBER(name) decltype(&::name) name;
    SOCH_XLSXWRITER_CALLS(SOCH_XLSXWRITER_MEMBER)
#undef SOCH_XLSXWRITER_MEMBER
};

// The library's calls, or nothing when it cannot be loaded (not installed).
const XlsxWriterLibrary* XlsxWriter();
