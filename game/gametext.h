#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>

// A named part of a game text, such as {name}, and what stands in its place.
struct TextPart {
    QStringView placeholder;
    QString value;
};

// The game's texts name their parts in braces: "{name}!{break}Напишите ответ!". All parts are put
// in place in one pass, so a value that holds a placeholder (a player named "{count}") stays as
// typed.
QString FillText(QStringView text, std::initializer_list<TextPart> parts);
