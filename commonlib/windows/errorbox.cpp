/*
 * Shows errors in a modal box or passes them to an installed sink, and turns an escaping
 * ConversionError into such a message.
 */
#include "windows/errorbox.h"

#include <QApplication>
#include <QMessageBox>

#include "textfiles/strtointloose.h"
#include "windows/apptitle.h"

namespace {

std::function<void(const QString&)>& Sink() {
    static std::function<void(const QString&)> sink;
    return sink;
}

}  // namespace

void SetErrorBoxSink(std::function<void(const QString&)> sink) {
    Sink() = std::move(sink);
}

void ShowErrorBox(const QString& text) {
    if (Sink()) {
        Sink()(text);
        // With a sink installed no box opens, so the call does not wait for a user.
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle(), text);
}

bool RunReportingErrors(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const ConversionError& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
        return false;
    }
}
