#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "game/game.h"
#include "game/gamewindow.h"
#include "game/griddrawing.h"
#include "game/gridlabel.h"
#include "settings/settingsdialog.h"
#include "tests/support/fixedmoment.h"
#include "tests/support/gamescreen.h"
#include "tests/support/keytyping.h"
#include "windows/apptitle.h"
#include "windows/clock.h"
#include "windows/inputdialog.h"
#include "windows/maskededit.h"
#include "windows/spokennotice.h"

namespace {

// The accessibility events sent, by the object they were sent for.
QList<std::pair<QObject*, QAccessible::Event>> heardEvents;

// A change of a text as a screen reader is told it: at the position, a text gone, a text come.
struct TextChange {
    QObject* object;
    int position;
    QString removed;
    QString inserted;
};
QList<TextChange> heardTextChanges;

void RecordEvent(QAccessibleEvent* event) {
    heardEvents.append({event->object(), event->type()});
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            heardTextChanges.append(
                {event->object(), inserted->changePosition(), {}, inserted->textInserted()});
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            heardTextChanges.append(
                {event->object(), removed->changePosition(), removed->textRemoved(), {}});
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            heardTextChanges.append({event->object(), updated->changePosition(),
                                     updated->textRemoved(), updated->textInserted()});
            break;
        }
        default:
            break;
    }
}

// The text a screen reader that started from an empty one follows from the changes it was told
// of the object; nothing when a change does not fit what it had.
std::optional<QString> FollowedText(QObject* object) {
    QString followed;
    for (const TextChange& change : std::as_const(heardTextChanges)) {
        if (change.object != object) {
            continue;
        }
        if (change.position < 0 || change.position > followed.size() ||
            followed.mid(change.position, change.removed.size()) != change.removed) {
            return std::nullopt;
        }
        followed.replace(change.position, change.removed.size(), change.inserted);
    }
    return followed;
}

bool Heard(QObject* object, QAccessible::Event type) {
    return heardEvents.contains(std::pair{object, type});
}

// The events sent for the object, in order.
QList<QAccessible::Event> HeardOf(QObject* object) {
    QList<QAccessible::Event> events;
    for (const auto& [source, type] : std::as_const(heardEvents)) {
        if (source == object) {
            events.append(type);
        }
    }
    return events;
}

// Holds back the keys typed, as a screen reader's bridge does until the reader has seen them, and
// lets them go, in order, when told.
class KeyBridge : public QObject {
public:
    KeyBridge() { qApp->installEventFilter(this); }
    ~KeyBridge() override { qApp->removeEventFilter(this); }

    void LetThrough() {
        for (auto& [target, event] : held_) {
            if (target != nullptr) {
                QCoreApplication::postEvent(target, event.release());
            }
        }
        held_.clear();
        QCoreApplication::processEvents();
    }

protected:
    // The keys let through come back posted, not from the keyboard.
    bool eventFilter(QObject* target, QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            event->spontaneous()) {
            held_.push_back({target, std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
        return false;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

QString NameOf(QObject* object) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(object);
    return spoken != nullptr ? spoken->text(QAccessible::Name) : QStringLiteral("(none)");
}

// Every editable field and slider of a window, by the name a screen reader gives it.
QStringList NamedControls(QWidget* window) {
    QStringList names;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        const QAccessible::Role role = spoken->role();
        if (role == QAccessible::EditableText || role == QAccessible::Slider) {
            names.append(spoken->text(QAccessible::Name));
        }
    }
    names.sort();
    return names;
}

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldsAreNamedAfterTheirLabels();
    void maskedFieldReadsWhatWasTyped_data();
    void maskedFieldReadsWhatWasTyped();
    void gridTellsTheWelcomeAndTheVerdict();
    void roundIsToldAsTheScreenShowsIt();
    void questionIsSpokenAsTheAnswerBoxTakesTheFocus();
    void enterWaitsForTheDigitsAReaderHoldsBack();

private:
    std::unique_ptr<TForm2> ShownGameWindow();
    std::unique_ptr<TForm2> WindowAwaitingTheAnswer();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Game> game_;
    DateTime now_ = StartMoment();
};

void ScreenReaderTest::initTestCase() {
    SetApplicationTitle(QStringLiteral("Сочтилка"));
    SetNowSource([this] { return now_; });
    QAccessible::installUpdateHandler(RecordEvent);
    // Qt sends its accessibility events only while a screen reader listens; offscreen none does.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
}

void ScreenReaderTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    heardEvents.clear();
    heardTextChanges.clear();
}

void ScreenReaderTest::cleanup() {
    game_.reset();
    dir_.reset();
}

std::unique_ptr<TForm2> ScreenReaderTest::ShownGameWindow() {
    game_ = std::make_unique<Game>(
        GameFiles{dir_->filePath(QStringLiteral("Программа.ini")).toStdString(),
                  dir_->filePath(QStringLiteral("История.txt")).toStdString()},
        5);
    auto window = std::make_unique<TForm2>(*game_);
    window->Timer1->stop();
    window->SetNamePrompt([] { return QStringLiteral("Аня"); });
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get())) {
        return nullptr;
    }
    window->Timer1Timer();
    return window;
}

std::unique_ptr<TForm2> ScreenReaderTest::WindowAwaitingTheAnswer() {
    auto window = ShownGameWindow();
    if (window != nullptr) {
        window->N2Click();
        now_ = After(now_, game_->settings().tim);
        window->Timer1Timer();
    }
    return window;
}

void ScreenReaderTest::fieldsAreNamedAfterTheirLabels() {
    TForm3 settings(GameSettings{}, [](const GameSettings&) {});
    QCOMPARE(NamedControls(&settings),
             QStringList({QStringLiteral("Время показа (задержка) (1000-10000 мс)"),
                          QStringLiteral("Размер поля (5-10): высота"),
                          QStringLiteral("Размер поля (5-10): ширина"),
                          QStringLiteral("Уровень сложности")}));

    const auto window = ShownGameWindow();
    QCOMPARE(NamedControls(window.get()),
             QStringList{QStringLiteral("Сколько кубиков было на игровом поле?")});

    QStringList prompt;
    QTimer::singleShot(0, [&prompt] {
        prompt = NamedControls(ActiveInputDialog);
        ActiveInputDialog->close();
    });
    AskPlayerName();
    QCOMPARE(prompt, QStringList{QStringLiteral("В поле ввода введите Ваше имя")});
}

void ScreenReaderTest::maskedFieldReadsWhatWasTyped_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QChar>("passwordCharacter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<int>("cursor");

    const QString nameMask = QStringLiteral(">c<ccccccccccccccccc");
    QTest::newRow("the name prompt's field")
        << nameMask << QChar() << QStringLiteral("аНЯ") << QStringLiteral("Аня") << 3;
    QTest::newRow("nothing typed") << nameMask << QChar() << QString() << QString() << 0;
    QTest::newRow("a blank within")
        << nameMask << QChar() << QStringLiteral("а_я") << QStringLiteral("А я") << 3;
    QTest::newRow("literals read as shown") << QStringLiteral("99-99") << QChar()
                                            << QStringLiteral("123") << QStringLiteral("12-3") << 4;
    QTest::newRow("hidden") << nameMask << QChar(u'*') << QStringLiteral("аня")
                            << QStringLiteral("***") << 3;
    QTest::newRow("no mask") << QString() << QChar() << QStringLiteral("аня ")
                             << QStringLiteral("аня ") << 4;
}

void ScreenReaderTest::maskedFieldReadsWhatWasTyped() {
    QFETCH(QString, mask);
    QFETCH(QChar, passwordCharacter);
    QFETCH(QString, typed);
    QFETCH(QString, heard);
    QFETCH(int, cursor);

    tMaskedEdit field;
    field.SetPasswordCharacter(passwordCharacter);
    field.SetEditMask(mask);
    field.show();
    field.setFocus();
    TypeText(&field, typed);

    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&field);
    QVERIFY(spoken != nullptr);
    QCOMPARE(spoken->text(QAccessible::Value), heard);
    QAccessibleTextInterface* text = spoken->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), int(heard.size()));
    QCOMPARE(text->text(0, text->characterCount()), heard);
    QCOMPARE(text->cursorPosition(), cursor);
    QCOMPARE(spoken->state().passwordEdit, !passwordCharacter.isNull());
    // Told as it changed, a reader has followed the same text, never the blanks' "_".
    QCOMPARE(FollowedText(&field), std::optional(heard));
    if (!heard.isEmpty()) {
        // The last character heard stands where the field shows it.
        const QRect last = text->characterRect(int(heard.size()) - 1);
        QVERIFY(field.rect().contains(field.mapFromGlobal(last.center())));
        QCOMPARE(text->offsetAtPoint(last.center()), int(heard.size()) - 1);
    }
}

void ScreenReaderTest::gridTellsTheWelcomeAndTheVerdict() {
    const auto window = ShownGameWindow();
    GridLabel* grid = window->Label1;
    QCOMPARE(NameOf(grid), QStringLiteral("Добро пожаловать в игру\nСочтилка"));
    QVERIFY(Heard(grid, QAccessible::NameChanged));
    QCOMPARE(NameOf(window->Label2), QStringLiteral("Аня!\nВыберите действие!"));

    // While the cubes are up the grid tells nothing: counting them is the game.
    heardEvents.clear();
    window->N2Click();
    window->Timer1Timer();
    const int cubes =
        int(GameScreen::CubeCells(grid->image(), game_->settings().dlinax, game_->settings().dlinay)
                .size());
    QCOMPARE(NameOf(grid), QString());
    QVERIFY(Heard(grid, QAccessible::NameChanged));
    QVERIFY(Heard(window->Label2, QAccessible::NameChanged));
    QVERIFY(NameOf(window->Label2).startsWith(QStringLiteral("Аня!\nСосчитайте кубики!")));

    heardEvents.clear();
    now_ = After(now_, game_->settings().tim);
    window->Timer1Timer();
    QVERIFY(Heard(window->Label4, QAccessible::ObjectShow));
    QCOMPARE(NameOf(window->Label4), QStringLiteral("Сколько кубиков было на\nигровом поле?"));
    QCOMPARE(NameOf(grid), QString());

    window->Edit1->setText(QString::number(cubes + 1));
    window->Button1Click();
    heardEvents.clear();
    now_ = After(now_, 3001);
    window->Timer1Timer();
    QCOMPARE(NameOf(grid), QStringLiteral("Увы! Аня, Вы проиграли!\nПравильный ответ %1, а не %2!")
                               .arg(cubes)
                               .arg(cubes + 1));
    QVERIFY(Heard(grid, QAccessible::NameChanged));
    QCOMPARE(NameOf(window->Label2), QStringLiteral("Аня!\nВы проиграли!"));
    QVERIFY(Heard(window->Label2, QAccessible::NameChanged));
}

// What a player who can see reads at each moment of a round reaches a screen reader at that moment,
// as a notification it speaks whatever has the focus; the countdown once, not every second.
void ScreenReaderTest::roundIsToldAsTheScreenShowsIt() {
    const auto window = ShownGameWindow();
    QVERIFY(window != nullptr);
    auto* notice = window->findChild<SpokenNotice*>();
    QVERIFY(notice != nullptr);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(spoken->role(), QAccessible::Notification);
    // Nothing of it is seen.
    QCOMPARE(notice->size(), QSize(0, 0));

    const auto told = [&] {
        const bool shown = Heard(notice, QAccessible::ObjectShow);
        heardEvents.clear();
        return shown ? spoken->text(QAccessible::Name) : QString();
    };
    QCOMPARE(told(), QStringLiteral("Добро пожаловать в игру\nСочтилка\nАня!\nВыберите действие!"));
    now_ = After(now_, 100);
    window->Timer1Timer();
    QCOMPARE(told(), QString());

    const DateTime start = now_;
    window->N2Click();
    QCOMPARE(told(), QString());
    window->Timer1Timer();
    QCOMPARE(told(), QStringLiteral("Аня!\nСосчитайте кубики! 05 сек..."));
    now_ = After(start, 1000);
    window->Timer1Timer();
    QVERIFY(window->Label2->text().endsWith(QStringLiteral("04 сек...")));
    QCOMPARE(told(), QString());

    const int cubes = int(GameScreen::CubeCells(window->Label1->image(), game_->settings().dlinax,
                                                game_->settings().dlinay)
                              .size());
    now_ = After(start, game_->settings().tim);
    window->Timer1Timer();
    QCOMPARE(told(), QStringLiteral("Аня!\nНапишите ответ!"));

    window->Edit1->setText(QString::number(cubes + 1));
    window->Button1Click();
    window->Timer1Timer();
    QCOMPARE(told(), QStringLiteral("Аня!\nПосмотрим правильный ответ..."));
    now_ = After(now_, 3001);
    window->Timer1Timer();
    QCOMPARE(told(), QStringLiteral("Увы! Аня, Вы проиграли!\nПравильный ответ %1, а не %2!\nАня!\n"
                                    "Вы проиграли!")
                         .arg(cubes)
                         .arg(cubes + 1));
    now_ = After(now_, 100);
    window->Timer1Timer();
    QCOMPARE(told(), QString());
}

// A screen reader that hears of the caret in a box that has the focus by the time it looks follows
// the focus there without a word, and then takes the focus event for news it already has: the box
// tells of its focus before anything else of it, the first time and when it still holds the last
// game's answer.
void ScreenReaderTest::questionIsSpokenAsTheAnswerBoxTakesTheFocus() {
    const auto window = ShownGameWindow();
    QVERIFY(window != nullptr);
    for (const char* round : {"first", "second"}) {
        heardEvents.clear();
        window->N2Click();
        now_ = After(now_, game_->settings().tim);
        window->Timer1Timer();

        QVERIFY(window->Edit1->hasFocus());
        const QList<QAccessible::Event> events = HeardOf(window->Edit1);
        const qsizetype focus = events.indexOf(QAccessible::Focus);
        QVERIFY2(focus >= 0, round);
        for (QAccessible::Event type :
             {QAccessible::TextCaretMoved, QAccessible::TextRemoved, QAccessible::TextUpdated}) {
            const qsizetype first = events.indexOf(type);
            QVERIFY2(first == -1 || first > focus, round);
        }
        QCOMPARE(NameOf(window->Edit1), QStringLiteral("Сколько кубиков было на игровом поле?"));
        QCOMPARE(window->Edit1->text(), QString());

        window->Edit1->setText(QStringLiteral("3"));
        window->Button1Click();
        now_ = After(now_, 3001);
        window->Timer1Timer();
    }
}

// The keys typed into the answer box wait in the bridge, and so must Enter.
void ScreenReaderTest::enterWaitsForTheDigitsAReaderHoldsBack() {
    const auto window = WindowAwaitingTheAnswer();
    QVERIFY(window != nullptr);
    {
        KeyBridge bridge;
        QTest::keyClicks(window->Edit1, QStringLiteral("12"));
        QTest::keyClick(window->Edit1, Qt::Key_Return);
        QCOMPARE(game_->cycle().stateWord(), QStringLiteral("ответ"));
        bridge.LetThrough();
    }
    QCOMPARE(game_->cycle().stateWord(), QStringLiteral("решение"));
    now_ = After(now_, 3001);
    window->Timer1Timer();
    const CubeField& field = game_->cycle().field();
    int cubes = 0;
    for (int i = 0; i < field.columns(); ++i) {
        for (int j = 0; j < field.rows(); ++j) {
            cubes += field.HasCube(i, j) ? 1 : 0;
        }
    }
    const Outcome typed{QStringLiteral("Аня"), cubes, 12};
    QCOMPARE(NameOf(window->Label1), VerdictLines(VerdictOn(typed), typed).join(u'\n'));
}

QTEST_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
