#include "progress/xlsxwriterlibrary.h"

#ifdef SOCH_XLSXWRITER_LINKED

const XlsxWriterLibrary* XlsxWriter() {
    static const XlsxWriterLibrary linked{
        &::workbook_new_opt,       &::workbook_set_properties,  &::workbook_add_format,
        &::workbook_add_worksheet, &::workbook_close,           &::format_set_bold,
        &::format_set_num_format,  &::worksheet_set_column,     &::worksheet_write_string,
        &::worksheet_write_number, &::worksheet_write_datetime, &::worksheet_freeze_panes,
        &::worksheet_autofilter,   &::worksheet_ignore_errors,
    };
    return &linked;
}

#else

#include <QLibrary>
#include <optional>
#include <type_traits>

namespace {

std::optional<XlsxWriterLibrary> Load() {
    // The library of the version built against, by its file name (SONAME).
    QLibrary library(QStringLiteral(SOCH_XLSXWRITER_SONAME));
    if (!library.load()) {
        return std::nullopt;
    }
    XlsxWriterLibrary calls{};
    const auto take = [&library](auto& call, const char* name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)> >(library.resolve(name));
        return call != nullptr;
    };
    const bool whole = take(calls.workbook_new_opt, "workbook_new_opt") &&
                       take(calls.workbook_set_properties, "workbook_set_properties") &&
                       take(calls.workbook_add_format, "workbook_add_format") &&
                       take(calls.workbook_add_worksheet, "workbook_add_worksheet") &&
                       take(calls.workbook_close, "workbook_close") &&
                       take(calls.format_set_bold, "format_set_bold") &&
                       take(calls.format_set_num_format, "format_set_num_format") &&
                       take(calls.worksheet_set_column, "worksheet_set_column") &&
                       take(calls.worksheet_write_string, "worksheet_write_string") &&
                       take(calls.worksheet_write_number, "worksheet_write_number") &&
                       take(calls.worksheet_write_datetime, "worksheet_write_datetime") &&
                       take(calls.worksheet_freeze_panes, "worksheet_freeze_panes") &&
                       take(calls.worksheet_autofilter, "worksheet_autofilter") &&
                       take(calls.worksheet_ignore_errors, "worksheet_ignore_errors");
    // Loaded once for the rest of the run: QLibrary leaves it loaded when it goes.
    return whole ? std::optional(calls) : std::nullopt;
}

}  // namespace

const XlsxWriterLibrary* XlsxWriter() {
    static const std::optional<XlsxWriterLibrary> loaded = Load();
    return loaded ? &*loaded : nullptr;
}

#endif
