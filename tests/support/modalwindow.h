#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs open, which may show a window modally and wait for it there; that window is closed as soon
// as it shows, and given back. Nothing when open shows none.
inline QWidget* ModalWindowShownBy(const std::function<void()>& open) {
    QWidget* shown = nullptr;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        shown = QApplication::activeModalWidget();
        if (shown != nullptr) {
            shown->close();
        }
    });
    look.start(0);
    open();
    return shown;
}
