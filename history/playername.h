#pragma once

#include <string>
#include <string_view>

// The name the game gives a player who types none, in UTF-8; the history's verdicts that come
// before any name line are that player's too.
inline constexpr char kNamelessPlayer[] = "Игрок";

// What makes two spellings of a name one player: the name's Windows-1251 bytes without the spaces
// and tabs around it, every capital lowered (Cyrillic and Latin, «Ё» and the other letters of the
// code page too), so that «Маша», «маша» and «МАША » are one pupil.
std::string PlayerKey(std::string_view cp1251Name);
