#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void LoadQtTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder :
         {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(folder + QStringLiteral("/qtbase_ru.qm"))) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}
