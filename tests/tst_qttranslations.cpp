// Qt's own texts in Russian, as the rest of the game, whatever the system's language: the tests
// run under LANG=C and LANG=en_US.UTF-8, and on Windows from the unpacked zip, whose
// "translations" folder the program reads.
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/startup.h"
#include "textfiles/textfiles.h"

namespace {

// An action's text as a menu shows it: without the mnemonic's mark and the shortcut.
QString Shown(const QString& text) {
    QString shown = text.section(QLatin1Char('\t'), 0, 0);
    return shown.remove(QLatin1Char('&'));
}

}  // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void answerBoxMenu();
    void messageBoxButtons_data();
    void messageBoxButtons();

private:
    QTemporaryDir dir_;
    std::unique_ptr<Program> program_;
};

void QtTranslationsTest::initTestCase() {
    SetRetryPause([](int) {});
    DressApplication();
    QVERIFY(dir_.isValid());
    program_ = std::make_unique<Program>(dir_.path().toStdString(), 1);
    program_->MakeLaterWindows();
    program_->gameWindow->Timer1->stop();
}

// The menu a right click on the answer box opens, as the player reads it.
void QtTranslationsTest::answerBoxMenu() {
    const std::unique_ptr<QMenu> menu(program_->gameWindow->Edit1->createStandardContextMenu());
    QStringList shown;
    for (const QAction* action : menu->actions()) {
        shown.append(Shown(action->text()));
    }
    const QStringList russian{QStringLiteral("Отменить действие"),
                              QStringLiteral("Повторить действие"),
                              QString(),
                              QStringLiteral("Вырезать"),
                              QStringLiteral("Копировать"),
                              QStringLiteral("Вставить"),
                              QStringLiteral("Удалить"),
                              QString(),
                              QStringLiteral("Выделить всё")};
    QCOMPARE(shown, russian);
}

void QtTranslationsTest::messageBoxButtons_data() {
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancel") << QMessageBox::Cancel << QStringLiteral("Отмена");
    QTest::newRow("close") << QMessageBox::Close << QStringLiteral("Закрыть");
    QTest::newRow("yes") << QMessageBox::Yes << QStringLiteral("Да");
    QTest::newRow("no") << QMessageBox::No << QStringLiteral("Нет");
}

void QtTranslationsTest::messageBoxButtons() {
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Сочтилка"), QString(), button);
    QCOMPARE(Shown(box.button(button)->text()), text);
}

QTEST_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
