#pragma once

#include <QString>
#include <algorithm>
#include <string_view>

#include "game/verdicts.h"

// The row of the verdict table that bears the state word. A test that needs a verdict's look or
// line takes its row and plays the row's example, so that no test takes a verdict's rule for
// granted (a new verdict may judge an answer its own way).
inline const Verdict& VerdictOfWord(std::u16string_view word) {
    const auto verdicts = Verdicts();
    const auto found = std::find_if(verdicts.begin(), verdicts.end(), [&](const Verdict& verdict) {
        return word == verdict.stateWord;
    });
    Q_ASSERT(found != verdicts.end());
    return *found;
}
