#include "progress/xlsxwriterlibrary.h"

#ifdef SOCH_XLSXWRITER_LINKED

const XlsxWriterLibrary* XlsxWriter() {
#define SOCH_XLSXWRITER_LINKED_CALL(name) &::name,
    static const XlsxWriterLibrary linked{SOCH_XLSXWRITER_CALLS(SOCH_XLSXWRITER_LINKED_CALL)};
#undef SOCH_XLSXWRITER_LINKED_CALL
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
#define SOCH_XLSXWRITER_TAKE(name) take(calls.name, #name)&&
    const bool whole = SOCH_XLSXWRITER_CALLS(SOCH_XLSXWRITER_TAKE) true;
#undef SOCH_XLSXWRITER_TAKE
    // Loaded once for the rest of the run: QLibrary leaves it loaded when it goes.
    return whole ? std::optional(calls) : std::nullopt;
}

}  // namespace

const XlsxWriterLibrary* XlsxWriter() {
    static const std::optional<XlsxWriterLibrary> loaded = Load();
    return loaded ? &*loaded : nullptr;
}

#endif
