#pragma once

// Qt's own texts (a line edit's context menu, the standard buttons of a message box) in Russian,
// as the rest of the program, whatever the system's language: Qt's Russian translations, from the
// "translations" folder beside the program (the Windows zip's and installer's) or else from Qt's
// own folder (Debian's qt6-translations-l10n). Once, with the application made, before the first
// window; without the file Qt's texts stay English.
void LoadQtTranslations();
