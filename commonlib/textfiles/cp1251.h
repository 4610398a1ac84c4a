#pragma once

#include <QString>
#include <string>
#include <string_view>

// Files and the history keep Windows-1251 bytes so that they move unchanged between this program
// and older copies; the windows work in Unicode. These two are the only crossing points.

QString FromCp1251(std::string_view bytes);

// A character without a Windows-1251 form becomes "?".
std::string ToCp1251(const QString& text);

bool HasCp1251Form(QChar character);
