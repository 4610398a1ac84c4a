#include "game/verdicts.h"

#include <algorithm>

#include "game/gametext.h"

namespace {

constexpr Verdict kVerdicts[] = {
    {u"победа",
     [](const Outcome& outcome) { return outcome.cubeCount == outcome.playerAnswer; },
     {7, 7},
     u"{name}!{break}Сосчитали верно! УРА!",
     {{{QPoint(5, 0), u"УРА! {name},"}, {QPoint(5, 35), u"Вы верно сосчитали {count} кубиков!!!"}}},
     20,
     qRgb(0x00, 0x00, 0xFF),
     qRgb(0x00, 0xFF, 0x00),
     &kWinLine},
    {u"поражение",
     [](const Outcome&) { return true; },
     {13, 3},
     u"{name}!{break}Вы проиграли!",
     {{{QPoint(5, 0), u"Увы! {name}, Вы проиграли!"},
       {QPoint(5, 35), u"Правильный ответ {count}, а не {answer}!"}}},
     18,
     qRgb(0x00, 0x00, 0x00),
     qRgb(0xFF, 0x00, 0x00),
     &kLossLine},
};

}  // namespace

std::span<const Verdict> Verdicts() {
    return kVerdicts;
}

const Verdict& VerdictOn(const Outcome& outcome) {
    return *std::find_if(std::begin(kVerdicts), std::end(kVerdicts) - 1,
                         [&](const Verdict& verdict) { return verdict.applies(outcome); });
}

Outcome ExampleOf(const Verdict& verdict, const QString& playerName) {
    return {playerName, verdict.example.cubeCount, verdict.example.playerAnswer};
}

QString FillVerdictText(const char16_t* text, const Outcome& outcome, const QString& lineBreak) {
    return FillText(text, {{u"{name}", outcome.playerName},
                           {u"{count}", QString::number(outcome.cubeCount)},
                           {u"{answer}", QString::number(outcome.playerAnswer)},
                           {u"{break}", lineBreak}});
}
