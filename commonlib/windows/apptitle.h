#pragma once

#include <QString>

// The application title: window captions, texts, and the caption of the library's boxes when they
// are given none. Kept as the application name, not Qt's display name, which the window system
// would add to every caption ("Ввод имени — Сочтилка").
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
