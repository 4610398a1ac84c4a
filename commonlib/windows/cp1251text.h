#pragma once

#include <QString>
#include <string>
#include <string_view>

// The windows work in Unicode, files in Windows-1251: these are the only crossing points.

QString FromCp1251(std::string_view bytes);

// A character without a Windows-1251 form becomes "?".
std::string ToCp1251(const QString& text);

bool HasCp1251Form(QChar character);
