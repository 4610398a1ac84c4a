#pragma once

#include <QTest>
#include <QWidget>

// QTest::keyClicks sends Latin-1 only; a keyboard sends any character as the key's text.
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar character : text) {
        const auto key = static_cast<Qt::Key>(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}
