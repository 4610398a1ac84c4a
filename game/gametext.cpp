#include "game/gametext.h"

#include <algorithm>

QString FillText(QStringView text, std::initializer_list<TextPart> parts) {
    QString filled;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto part = std::find_if(parts.begin(), parts.end(), [&](const TextPart& p) {
            return text.sliced(i).startsWith(p.placeholder);
        });
        if (part == parts.end()) {
            filled.append(text[i]);
            ++i;
        } else {
            filled.append(part->value);
            i += part->placeholder.size();
        }
    }
    return filled;
}
