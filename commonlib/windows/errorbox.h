#pragma once

#include <QString>
#include <functional>

// Runs a command or a timer tick; a ConversionError that escapes it is shown in the application's
// error box (caption: the application title) and the program goes on. Gives false in that case.
bool RunReportingErrors(const std::function<void()>& action);

// Shows the application's error box, or hands the text to the sink that tests installed.
void ShowErrorBox(const QString& text);

// Tests replace the modal box with a recorder; an empty function restores the box.
void SetErrorBoxSink(std::function<void(const QString&)> sink);
