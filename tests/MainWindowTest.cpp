/*
 * Drives the main window of the estimates program with clicks, key events and named commands, then
 * checks the widgets, the datasets and the stored rows. A dialog is answered by a script, answer
 * or file name queued before the command that opens it, and the messages shown are collected for
 * checking afterwards. Rows written straight with SQL reach the grids after a refresh or a reopen,
 * so tests that seed data this way do one of these before they look at the window. Three fixtures
 * differ in where the register lives: the fixture's own store, a fresh schema on the server named
 * by VARNELA_TEST_PG, or a server the test starts and may restart. The two server fixtures set
 * VARNELA_DATABASE before the data module is built, so the order of their base classes matters.
 */
#include "app/DemoFolder.h"
#include "app/MainCommands.h"
#include "estimates/EdCost.h"
#include "estimates/EdParam.h"
#include "platform/Errors.h"
#include "platform/db/PostgresConnection.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/OfficePrint.h"
#include "tests/support/OwnCluster.h"
#include "tests/support/TestStore.h"
#include "tests/support/ToolPictures.h"
#include "tests/support/Typing.h"
#include "tests/support/XlsxCells.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <optional>

using platform::Dataset;

namespace {

// Shows the window while the fixture is being constructed, so a test body starts with it visible.
// The server fixtures show it in SetUp instead, because they may have to skip first.
class MainWindow : public MainWindowFixture
{
protected:
    MainWindow() { main->show(); }

    // Clicks the real button, so the sort takes the same path as a user's click, including the
    // change of which button is checked.
    void sortBy(const char *button) { main->sortButton(QString::fromLatin1(button))->click(); }
    // Reads the key of the dataset's current record, not of a grid row, so the same estimate can
    // be recognised after the rows have changed places.
    int currentId() { return dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger(); }
    QString text(const char *field) { return dm.TbCost.fieldByName(QString::fromLatin1(field)).asString(); }

    // The card, as a person fills it: `fill` types, then "Зберегти" is pressed.
    void cardUser(std::function<void(TNewCost &)> fill)
    {
        // The script is queued now and runs when the card opens, so call this before the command
        // that opens it. The cast is unchecked: the dialog that takes this script must be a
        // TNewCost. What `fill` captures by reference has to live until that command has returned.
        dialogs.users.push_back([fill](QDialog &d) { fill(static_cast<TNewCost &>(d)); });
    }
    // Puts a value into a card's edit as if it had been typed. `field` is the object name of a
    // DbEdit that must exist in the card, since the pointer found is used unchecked.
    static void type(TNewCost &card, const char *field, const QString &value)
    {
        auto *edit = card.findChild<platform::DbEdit *>(QString::fromLatin1(field));
        edit->setText(value);
        // As in QLineEdit, setText does not emit textEdited, so the signal is sent by hand;
        // otherwise code that reacts to a user's typing would not hear of the value.
        emit edit->textEdited(value);
    }
};

// The register on a schema of its own on the run's server, holding the demonstration data
// before the window's data module opens it. Without the server nothing is made.
struct DemoOnServer
{
    // Order matters here: the schema is made, its address goes into the environment, and then the
    // data module that fills it is built. The filler is a local object, so it is gone again when
    // the constructor ends.
    DemoOnServer()
    {
        const QString server = qEnvironmentVariable("VARNELA_TEST_PG");
        // Leaves `location` empty, which SetUp later takes as the sign to skip. The environment
        // stays untouched in that case.
        if (server.isEmpty())
            return;
        location = test_store::freshSchema(server);
        qputenv("VARNELA_DATABASE", location.toUtf8());
        TDM4 filler(folder.path());
        createDemoFolder(filler);
    }
    ~DemoOnServer()
    {
        // qgetenv gives a null array for a variable that was not set. Testing isNull rather than
        // isEmpty lets a variable that was set to nothing be put back as such instead of being
        // removed.
        if (previous.isNull())
            qunsetenv("VARNELA_DATABASE");
        else
            qputenv("VARNELA_DATABASE", previous);
    }

    // Initialised before the constructor's body runs, so it holds the value from before this
    // object changed the variable.
    QByteArray previous = qgetenv("VARNELA_DATABASE");
    // Working folder for the filling data module; a test also gives it to a second data module
    // that plays another user. QTemporaryDir removes it on destruction.
    QTemporaryDir folder;
    // Address of the fresh schema, used for further sessions beside the window's own. Empty means
    // no server was given for this run.
    QString location;
};

// Bases are constructed from left to right, so the schema is filled and VARNELA_DATABASE is set
// before MainWindowFixture builds its data module and window. They are destroyed in reverse, so
// the variable is put back after the window has gone. Swapping the two would open the window on
// another store.
class MainWindowOnServer : protected DemoOnServer, public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at this point, so the window is not shown, and googletest
        // then leaves out the test body.
        if (location.isEmpty())
            GTEST_SKIP() << "VARNELA_TEST_PG is not set: no PostgreSQL cluster for this run";
        main->show();
    }

    // What another user of the server reads.
    QStringList serverRows(const QString &statement)
    {
        // Opens a session of its own for each call, so it sees committed rows and does not depend
        // on the window's connection. It therefore still answers after that connection has been
        // cut.
        platform::PostgresConnection other(location);
        return sqlRows(other, statement);
    }
    // Number of the estimate the register's dataset stands on, which can differ from what a grid
    // shows if the two fall out of step.
    QString number() { return dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(); }
};

} // namespace

// Checks the command table against the window: the actions of each command must be enabled, and at
// least one menu, menu bar or toolbar must hold one of them. It also covers the caption, the help
// path, the starting sort order and the grid's model.
TEST_F(MainWindow, ShowsTheCaptionAndEveryCommandInItsPlaces)
{
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Варнела 1.0.1.0 LT"));
    EXPECT_TRUE(main->HelpFile.endsWith(QStringLiteral("/smeta.hlp")));
    EXPECT_FALSE(main->HelpFile.contains(QLatin1Char('\\')));
    // A command no place shows, or a place naming no command, is a slip of the table.
    for (const platform::Command &c : mainCommands(*main)) {
        // Counted over the actions of one command together, so a command shown in a single place
        // is enough, and one without any place ends at 0.
        int places = 0;
        for (QAction *a : main->commandActions(c.name)) {
            EXPECT_TRUE(a->isEnabled()) << c.name.toStdString();
            // An action's associated objects can also be plain widgets that carry it for its
            // shortcut. The casts let through the three kinds of place where a user can see it.
            for (QObject *place : a->associatedObjects())
                places +=
                    qobject_cast<QMenu *>(place) || qobject_cast<QMenuBar *>(place) || qobject_cast<QToolBar *>(place);
        }
        EXPECT_GT(places, 0) << c.name.toStdString();
    }
    EXPECT_EQ(main->commandActions(QStringLiteral("N19Click")).last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // A misspelt handler name must throw rather than give an empty list, or loops over
    // commandActions would check nothing and still pass.
    EXPECT_THROW(main->commandActions(QStringLiteral("nCalcClik")), std::logic_error);
    expectEveryToolHasAPicture(*main);
    EXPECT_TRUE(main->sortButton(QStringLiteral("sbSortDate"))->isChecked());
    // The tester runs its consistency checks on the model as it is constructed. In this mode a
    // broken rule is written out as a Qt warning and does not stop the program.
    QAbstractItemModelTester tester(main->DBGridCost->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
}

// Each place words its commands its own way, in its own order, naming the keys that run them.
TEST_F(MainWindow, EachPlaceShowsItsCommandsInItsOwnWordsAndOrder)
{
    // Turns a place into words for comparison: "-" for a separator, the text without its
    // ampersand, and the shortcut after a space when there is one. An item "Оновити" with the key
    // F5 becomes "Оновити F5".
    const auto items = [](const QWidget *place) {
        QStringList words;
        for (const QAction *a : place->actions()) {
            const QString key = a->shortcut().toString(QKeySequence::NativeText);
            words << (a->isSeparator() ? QStringLiteral("-")
                          : key.isEmpty()
                          ? QString(a->text()).remove(QLatin1Char('&'))
                          : QStringLiteral("%1 %2").arg(QString(a->text()).remove(QLatin1Char('&')), key));
        }
        return words;
    };
    QStringList bar;
    QList<QStringList> menus;
    // Six titles go into `bar` but four lists into `menus`, because "Розрахунок" and "?" are
    // commands that sit in the bar without a menu. The indices of `menus` therefore do not match
    // those of the bar.
    for (const QAction *a : main->menuBar()->actions()) {
        bar << QString(a->text()).remove(QLatin1Char('&'));
        if (a->menu())
            menus << items(a->menu());
    }
    EXPECT_EQ(bar, QString::fromUtf8("Кошторис|Пошук|Розрахунок|Списки|Друк|?").split(QLatin1Char('|')));
    const char *const expected[] = {
        "Створити|Копіювати кошторис Ctrl+Shift+N|Змінити|Видалити|-|Оновити F5|-|Імпорт даних попередньої "
        "версії…|Реєстр у Excel…|-|Резервна копія…|Відновити з копії…|-|Історія змін",
        "Знайти ... Ctrl+F|Продовжити F3",
        "Збірники цін|Шаблони|Параметрів",
        "Кошториса Ctrl+P|-|Відкрити Ctrl+O|Змінити|Створити",
    };
    // Fatal, because the loop below uses the indices of `menus` on the `expected` array.
    ASSERT_EQ(menus.size(), std::size(expected));
    for (int i = 0; i < menus.size(); ++i)
        EXPECT_EQ(menus[i], QString::fromUtf8(expected[i]).split(QLatin1Char('|'))) << i;
    EXPECT_EQ(items(main->pMenuCost),
              QString::fromUtf8("Створити|Копіювати кошторис Ctrl+Shift+N|Змінити|Видалити|-|Параметри F4|Обчислити "
                                "F9|Перегляд Ctrl+P|-|Оновити F5|-|Історія змін")
                  .split(QLatin1Char('|')));
    EXPECT_EQ(items(main->pMenuCostLnk),
              QString::fromUtf8("Створити кошторис за шаблоном|-|Додати розділ|Видалити розділ|-|Змінити параметри F4")
                  .split(QLatin1Char('|')));

    QStringList tools;
    auto *toolBar = main->findChild<QToolBar *>(QStringLiteral("ToolBar"));
    for (QAction *a : toolBar->actions()) {
        // The widget tells what the toolbar really shows for the action. Separators are tested
        // first, as they have a widget too. A QToolButton is listed by object name and hint, and
        // another embedded widget, such as the navigator, by its class name.
        QWidget *w = toolBar->widgetForAction(a);
        if (a->isSeparator())
            tools << QStringLiteral("-");
        else if (auto *button = qobject_cast<QToolButton *>(w))
            tools << button->objectName() + QLatin1Char(' ') + button->toolTip();
        else
            tools << QString::fromLatin1(w->metaObject()->className());
    }
    EXPECT_EQ(tools,
              QString::fromUtf8("tbDelete Видалити|platform::DbNavigator|tbNew Створити|tbCopy Копіювати кошторис "
                                "(Ctrl+Shift+N)|tbEdit Змінити|-|tbFind Знайти ... (Ctrl+F)|tbSave Зберегти "
                                "(Ctrl+S)|tbRefresh Оновити (F5)|tbCalc Обчислити (F9)|tbEditParam Змінити "
                                "параметри кошториса (F4)|-|tbPrint Друк кошторису (Ctrl+P)|tbFROpen Відкрити "
                                "шаблон (Ctrl+O)|tbFREdit Змінити шаблон|-|tbListService Збірники "
                                "цін|tbListTemplate Шаблони кошторисів")
                  .split(QLatin1Char('|')));
}

// Presses each key with the register focused and counts how often the command's actions fire. The
// count must be exactly one, which catches both a dead key and a command that runs twice.
TEST_F(MainWindow, KeysRunTheirCommandsAndTheHintsNameThem)
{
    // Shortcuts reach a window's actions when that window is the active one, so nothing below
    // would work without this.
    ASSERT_TRUE(activate(*main));
    main->DBGridCost->setFocus();
    struct Case
    {
        const char *handler;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *button, *hint;
    };
    const Case cases[] = {
        {"tbSaveClick", Qt::Key_S, Qt::ControlModifier, "tbSave", "Зберегти (Ctrl+S)"},
        {"nCalcClick", Qt::Key_F9, Qt::NoModifier, "tbCalc", "Обчислити (F9)"},
        {"nEditParamClick", Qt::Key_F4, Qt::NoModifier, "tbEditParam", "Змінити параметри кошториса (F4)"},
    };
    // F4 opens the parameter editor, so the script that closes it is queued before the loop gets
    // there.
    user<TEditParam>([](TEditParam &editor) { editor.close(); });
    for (const Case &c : cases) {
        // A command may have several actions, for example in a menu and on the toolbar, so each
        // gets its own spy and the counts are added. If two of them claimed the same key, Qt would
        // treat it as ambiguous and trigger neither, giving 0.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction *a : main->commandActions(QString::fromLatin1(c.handler)))
            spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
        press(c.key, c.modifiers);
        settle();
        int runs = 0;
        for (const auto &spy : spies)
            runs += int(spy->count());
        EXPECT_EQ(runs, 1) << c.handler;
        EXPECT_EQ(main->findChild<QToolButton *>(QString::fromLatin1(c.button))->toolTip(), QString::fromUtf8(c.hint));
    }
}

// F5 reads the register again: an estimate another user wrote meanwhile shows.
TEST_F(MainWindow, RefreshShowsWhatAnotherUserWrote)
{
    exec("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('7', '2026-01-01')");
    dm.TbCost.refresh();
    ASSERT_TRUE(activate(*main));
    // Taken as the baseline, so that the test compares against what is shown now and not against a
    // fixed number of rows.
    const int shown = main->DBGridCost->model()->rowCount();
    {
        // A second database object on the same path and schema plays the other user. The block
        // ends its life before F5 is pressed.
        platform::Database other(dm.database().path(), dm.database().schema());
        other.connection().execute(
            QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('8', '2026-01-02')"));
    }
    // The new row must not have appeared on its own; this makes the extra row further down the
    // work of F5.
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), shown);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), shown + 1);
    EXPECT_EQ(main->findChild<QToolButton *>(QStringLiteral("tbRefresh"))->toolTip(), QStringLiteral("Оновити (F5)"));
}

// The register has the grid's own keys, as the other three grids: Insert starts a row in the
// grid, F2 types into the cell, Enter saves the row, Ctrl+Del deletes after the grid's question.
// No card opens for any of them.
TEST_F(MainWindow, TheRegisterKeepsTheGridsStandardKeys)
{
    exec("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name) VALUES ('7', '2026-01-01', 'Коваль'), "
         "('8', '2026-01-02', 'Бойко')");
    dm.TbCost.refresh();
    ASSERT_TRUE(activate(*main));
    EXPECT_EQ(QApplication::focusWidget(), main->DBGridCost) << "the keyboard starts in the register";

    press(Qt::Key_Insert);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Insert);
    // The two stored rows and the new one, which counts in the grid before it is saved. Escape
    // then drops it and the count returns to 2.
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), 3);
    press(Qt::Key_Escape);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), 2);

    // Row 0 is number 7, the earlier date, and column 2 is the customer.
    clickCell(*main->DBGridCost, 0, 2);
    press(Qt::Key_F2);
    ASSERT_NE(cellEditor(*main->DBGridCost), nullptr);
    // Moves the caret behind the text already in the cell, so the typing is added to it: "Коваль"
    // and "-Кравець" give "Коваль-Кравець".
    press(Qt::Key_End);
    typeKeys(QStringLiteral("-Кравець"));
    press(Qt::Key_Return);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
    EXPECT_EQ(rows(QStringLiteral("SELECT Cust_Name FROM Cost ORDER BY ID_Cost")),
              (QStringList{QStringLiteral("Коваль-Кравець"), QStringLiteral("Бойко")}));

    dialogs.messages.clear();
    // One answer for each press of Ctrl+Del. The first is refused and both rows stay; the second
    // is accepted and the current row, number 7, goes. The question is the grid's own wording, not
    // that of the delete command, which shows that the command was not run.
    dialogs.answers = {false, true};
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 2);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages,
              (QStringList{QStringLiteral("confirm: Видалити запис?"), QStringLiteral("confirm: Видалити запис?")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Cost_Number FROM Cost")), QStringList(QStringLiteral("8")));
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), 1);

    // The commands name none of these keys.
    EXPECT_EQ(main->findChild<QToolButton *>(QStringLiteral("tbNew"))->toolTip(), QStringLiteral("Створити"));
    // A shortcut on one of these commands could take the key away from the grid, so their actions
    // must have none.
    for (const char *handler : {"nCostAppendClick", "nCostEditClick", "nCostDeleteClick"}) {
        for (const QAction *a : main->commandActions(QString::fromLatin1(handler)))
            EXPECT_TRUE(a->shortcut().isEmpty()) << handler;
    }
}

// Every menu item has an Alt letter of its own in its menu; Alt with a title's letter and F10
// open the bar's menus, Shift+F10 the focused grid's own menu.
TEST_F(MainWindow, TheMenusAreReachedFromTheKeyboard)
{
    // The order of this list is used below: the two popup menus come first, then the bar's menus
    // from the left, so menus[2] is "Кошторис" and menus[3] is "Пошук". `owners` holds the bar as
    // well, because its titles need distinct letters too.
    QList<QMenu *> menus{main->pMenuCost, main->pMenuCostLnk};
    QList<QWidget *> owners{main->menuBar(), main->pMenuCost, main->pMenuCostLnk};
    for (QAction *a : main->menuBar()->actions()) {
        if (a->menu()) {
            menus << a->menu();
            owners << a->menu();
        }
    }
    for (QWidget *owner : owners) {
        QSet<QChar> letters;
        for (QAction *a : owner->actions()) {
            if (a->isSeparator())
                continue;
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            // Fatal, because with no ampersand `at` is -1 and the next line would take the text's
            // first character for its Alt letter.
            ASSERT_GE(at, 0) << a->text().toStdString();
            // Letters are compared in lower case, since Alt makes no difference between "П" and
            // "п".
            EXPECT_FALSE(letters.contains(a->text()[at + 1].toLower())) << a->text().toStdString();
            letters.insert(a->text()[at + 1].toLower());
        }
    }
    // The bar in its fixed order; the copies stand in "Кошторис", after the import and the sheet,
    // and the history after them.
    QStringList bar;
    for (const QAction *a : main->menuBar()->actions())
        bar << QString(a->text()).remove(QLatin1Char('&'));
    EXPECT_EQ(bar,
              (QStringList{QStringLiteral("Кошторис"), QStringLiteral("Пошук"), QStringLiteral("Розрахунок"),
                           QStringLiteral("Списки"), QStringLiteral("Друк"), QStringLiteral("?")}));
    QStringList cost;
    for (const QAction *a : menus[2]->actions())
        cost << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // Skips the first six entries, which are four commands, a separator and the refresh; the
    // expected list starts at the separator after them.
    EXPECT_EQ(cost.mid(6),
              (QStringList{QStringLiteral("-"), QStringLiteral("nImportClick"), QStringLiteral("nCostExcelClick"),
                           QStringLiteral("-"), QStringLiteral("nBackupClick"), QStringLiteral("nRestoreClick"),
                           QStringLiteral("-"), QStringLiteral("nHistoryClick")}));

    ASSERT_TRUE(activate(*main));
    // Gives null when no popup is open or the open one is not a menu, so it can be compared with
    // the expected menu directly.
    const auto opened = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    // Call it with a menu open, as the first Escape is sent to it. Escape is repeated until no
    // menu is left, then the window must be active and the register focused, so the next key
    // starts from the same state.
    const auto close = [&] {
        QTest::keyClick(opened(), Qt::Key_Escape);
        settle();
        while (opened())
            QTest::keyClick(opened(), Qt::Key_Escape);
        // Without a window manager the closed menu keeps the activation till it is given back.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));
        main->DBGridCost->setFocus();
    };
    // Qt numbers a Cyrillic letter's key by its upper case Unicode value, here 0x41F for "П".
    // sendKeyEvent lets the text "п" travel with it, as a Ukrainian keyboard layout would send it.
    QTest::sendKeyEvent(QTest::Click, main->DBGridCost, Qt::Key(0x41F), QStringLiteral("п"), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened() == menus[3]; })) << "Пошук";
    close();
    press(Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened() == menus[2]; }));
    close();
    for (auto [grid, menu] :
         {std::pair{main->DBGridCost, main->pMenuCost}, std::pair{main->DBGridCostLnk, main->pMenuCostLnk}}) {
        // The focused grid decides which menu Shift+F10 opens, so the focus is moved before each
        // press.
        grid->setFocus();
        press(Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened() == menu; })) << menu->objectName().toStdString();
        close();
    }
}

// With a menu open, Left and Right go from menu to menu round the bar and step over the two
// items that are commands; those still run by their Alt letter and by a click.
TEST_F(MainWindow, ArrowsInTheMenuBarStepOverItsCommands)
{
    QMenuBar *bar = main->menuBar();
    // Finds a bar item by its text without the ampersand and returns null when there is none.
    // Several uses below go straight through the result, so the titles passed in must match
    // exactly.
    const auto titled = [bar](const char *title) {
        for (QAction *a : bar->actions()) {
            if (QString(a->text()).remove(QLatin1Char('&')) == QString::fromUtf8(title))
                return a;
        }
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_TRUE(activate(*main));
    const auto opened = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    QTest::sendKeyEvent(QTest::Click, main->DBGridCost, Qt::Key(0x41F), QStringLiteral("п"), Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened() == titled("Пошук")->menu(); }));
    // Starts from "Пошук". Right skips "Розрахунок" to "Списки", then goes to "Друк", then skips
    // "?" and wraps round to "Кошторис". Left wraps back past "?" to "Друк" and returns through
    // "Списки" and "Пошук", again without stopping on "Розрахунок".
    const struct
    {
        Qt::Key key;
        const char *menu;
    } walk[] = {{Qt::Key_Right, "Списки"}, {Qt::Key_Right, "Друк"}, {Qt::Key_Right, "Кошторис"}, {Qt::Key_Left, "Друк"},
                {Qt::Key_Left, "Списки"},  {Qt::Key_Left, "Пошук"}, {Qt::Key_Left, "Кошторис"}};
    for (const auto &step : walk) {
        // The key goes to the menu that is open at this step. It has to be looked up again each
        // time, since the previous step closed the one before.
        QTest::keyClick(opened(), step.key);
        settle();
        // Fatal, because the checks that follow read the open menu's actions.
        ASSERT_NE(opened(), nullptr) << step.menu;
        EXPECT_EQ(opened(), titled(step.menu)->menu()) << step.menu;
        EXPECT_EQ(bar->activeAction(), titled(step.menu)) << step.menu;
        // The menu opens on its first item, as the bar's own walk leaves it.
        EXPECT_EQ(opened()->activeAction(), opened()->actions().constFirst()) << step.menu;
    }
    QTest::keyClick(opened(), Qt::Key_Escape);
    while (opened())
        QTest::keyClick(opened(), Qt::Key_Escape);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));
    main->DBGridCost->setFocus();

    // Where Alt alone takes the bar (Windows), the arrows walk it with no menu open and stop
    // on every item: Enter runs the command there.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(windows, nullptr);
    // QWidget::setStyle does not take ownership, so the unique_ptr keeps the style alive while the
    // bar uses it, and setStyle(nullptr) below returns the bar to the application's style before
    // the pointer goes.
    bar->setStyle(windows.get());
    {
        QSignalSpy runs(titled("Розрахунок"), &QAction::triggered);
        // A press and release of Alt with nothing in between moves the keyboard to the bar's first
        // item in this style.
        QTest::keyClick(main->DBGridCost, Qt::Key_Alt, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->activeAction() == titled("Кошторис"); }));
        // Two steps to the right: "Кошторис", "Пошук", "Розрахунок". With no menu open the walk
        // does stop on a command.
        QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_Right);
        EXPECT_EQ(bar->activeAction(), titled("Розрахунок"));
        EXPECT_EQ(opened(), nullptr);
        QTest::keyClick(bar, Qt::Key_Return);
        settle();
        EXPECT_EQ(runs.count(), 1);
    }
    bar->setStyle(nullptr);
    main->DBGridCost->setFocus();

    for (const char *command : {"Розрахунок", "?"}) {
        QAction *item = titled(command);
        ASSERT_NE(item, nullptr) << command;
        QSignalSpy runs(item, &QAction::triggered);
        // The letter is read from the item's own text, so the check follows the menu if its Alt
        // letter is changed.
        const QChar letter = item->text().at(item->text().indexOf(QLatin1Char('&')) + 1);
        QTest::sendKeyEvent(QTest::Click, main->DBGridCost, Qt::Key(letter.toUpper().unicode()), QString(letter),
                            Qt::AltModifier);
        settle();
        // The geometry is in the bar's own coordinates, which is what mouseClick expects for a
        // click on the bar.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        settle();
        // One run for the Alt letter and one for the click; the spy was made before both.
        EXPECT_EQ(runs.count(), 2) << command;
        main->DBGridCost->setFocus();
    }
}

// F6 and Shift+F6 take the keyboard round the four grids, though each keeps Tab for its cells;
// the pane that has it is framed, and one squeezed away by its splitter gets room.
TEST_F(MainWindow, F6WalksThePanesRoundAndShiftF6Back)
{
    exec("INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '1', '2026-01-01')");
    exec("INSERT INTO CostLnk (ID_Cost, Number, Name) VALUES (1, 1, 'Зйомка')");
    reopen();
    // The splitter is reached through the value grid's parent, so the cast also checks that the
    // grid still sits directly in one.
    auto *bottom = qobject_cast<QSplitter *>(main->DBGridCostValue->parentWidget());
    ASSERT_NE(bottom, nullptr);
    // Gives the value grid no height at all. The check after it makes sure that it really was
    // squeezed away, as otherwise the later check for room would prove nothing.
    bottom->setSizes({253, 0});
    ASSERT_EQ(main->DBGridCostValue->height(), 0);
    ASSERT_TRUE(activate(*main));
    EXPECT_EQ(keyboard(), main->DBGridCost);

    // Tab moves between the register's cells and stays in it.
    clickCell(*main->DBGridCost, 0, 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(keyboard(), main->DBGridCost);
    EXPECT_EQ(main->DBGridCost->currentIndex().column(), 1);

    // In the order F6 visits them; the index arithmetic below relies on it.
    const QList<platform::DbGrid *> panes{main->DBGridCost, main->DBGridCostLnk, main->DBGridCostParam,
                                          main->DBGridCostValue};
    // Collects the panes marked by the "currentPane" property. Comparing the whole list with one
    // pane fails when no pane is framed and also when an old frame was left behind. A pane without
    // the property counts as not framed.
    const auto framed = [&] {
        QList<platform::DbGrid *> out;
        for (platform::DbGrid *pane : panes) {
            if (pane->property("currentPane").toBool())
                out << pane;
        }
        return out;
    };
    for (int step = 1; step <= 4; ++step) {
        press(Qt::Key_F6);
        // Steps 1 to 4 give the indices 1, 2, 3 and 0, so the walk starts beside the register and
        // ends on it.
        platform::DbGrid *expected = panes[step % 4];
        EXPECT_EQ(keyboard(), expected) << step;
        EXPECT_EQ(framed(), QList<platform::DbGrid *>{expected}) << step;
    }
    EXPECT_GT(main->DBGridCostValue->height(), 0) << "the squeezed pane got room";
    for (int step = 1; step <= 4; ++step) {
        press(Qt::Key_F6, Qt::ShiftModifier);
        // The same round backwards: steps 1 to 4 give 3, 2, 1 and 0.
        EXPECT_EQ(keyboard(), panes[(4 - step) % 4]) << step;
    }

    // The sections' own menu is then a key away.
    press(Qt::Key_F6);
    ASSERT_EQ(keyboard(), main->DBGridCostLnk);
    press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == main->pMenuCostLnk; }));
    QTest::keyClick(main->pMenuCostLnk, Qt::Key_Escape);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));

    // From a cell being typed into, F6 goes on as well; what was typed is kept.
    clickCell(*main->DBGridCostLnk, 0, 1);
    press(Qt::Key_F2);
    ASSERT_NE(cellEditor(*main->DBGridCostLnk), nullptr);
    press(Qt::Key_End);
    typeKeys(QStringLiteral(" меж"));
    // Pressed while the cell's editor is still open, with no Enter before it.
    press(Qt::Key_F6);
    EXPECT_EQ(keyboard(), main->DBGridCostParam);
    EXPECT_EQ(framed(), QList<platform::DbGrid *>{main->DBGridCostParam});
    // Looks at the dataset's current section, so it shows that the editor's text reached the
    // record: "Зйомка" and " меж" make "Зйомка меж".
    EXPECT_EQ(dm.TbCostLnk.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Зйомка меж"));
}

// Ctrl+1 … Ctrl+7 press the sort buttons from the left, and their hints say so; the keyboard
// stays in the register.
TEST_F(MainWindow, CtrlDigitsSortTheRegisterAsTheSortButtons)
{
    // The two rows are set against each other: the first created has number 2, the earlier date
    // and the later name. Each of the first four sorts below therefore has a definite row on top.
    exec("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name) VALUES ('2', '2026-01-01', 'Бойко'), "
         "('1', '2026-01-02', 'Андрієнко')");
    dm.TbCost.refresh();
    ASSERT_TRUE(activate(*main));
    // `first` is the number expected on top. The first four cases give 1, 2, 1, 2, so each press
    // has to change the top row. For address, area and sum it is null, because the seeded rows
    // have no such values and nothing there would decide the order.
    const struct
    {
        Qt::Key key;
        const char *button, *hint, *first;
    } cases[] = {
        {Qt::Key_2, "sbSortNumber", "Сортування по номеру (Ctrl+2)", "1"},
        {Qt::Key_1, "sbSortID", "Сортування по порядку створення (Ctrl+1)", "2"},
        {Qt::Key_4, "sbSortName", "Сортування по замовнику (Ctrl+4)", "1"},
        {Qt::Key_3, "sbSortDate", "Сортування по даті (Ctrl+3)", "2"},
        {Qt::Key_5, "sbSortAddress", "Сортування за адресою земельної ділянки (Ctrl+5)", nullptr},
        {Qt::Key_6, "sbSortArea", "Сортування за площею (Ctrl+6)", nullptr},
        {Qt::Key_7, "sbSortSum", "Сортування за сумою кошториса (Ctrl+7)", nullptr},
    };
    for (const auto &c : cases) {
        press(c.key, Qt::ControlModifier);
        EXPECT_TRUE(main->sortButton(QString::fromLatin1(c.button))->isChecked()) << c.button;
        EXPECT_EQ(main->sortButton(QString::fromLatin1(c.button))->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(keyboard(), main->DBGridCost) << c.button;
        if (c.first) {
            // Sorting stays on the current estimate, so the dataset has to be moved to the top
            // before the order can be read.
            dm.TbCost.first();
            EXPECT_EQ(text("Cost_Number"), QString::fromLatin1(c.first)) << c.button;
        }
    }
}

TEST_F(MainWindow, AColumnHeaderSortsAsItsSortButton)
{
    exec("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name, Area) VALUES ('1', '2026-01-02', 'Ґудзь', 5), "
         "('2', '2026-01-01', 'Бойко', 4)");
    dm.TbCost.refresh();
    QHeaderView *header = main->DBGridCost->horizontalHeader();
    // A header is a scroll area, so the mouse event goes to its viewport. The point lies 5 pixels
    // inside the left edge of section 2, the customer column, at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    // This is what tells the name order from the date order, since "Бойко" comes first in both.
    EXPECT_TRUE(main->sortButton(QStringLiteral("sbSortName"))->isChecked());
    dm.TbCost.first();
    EXPECT_EQ(text("Cust_Name"), QStringLiteral("Бойко"));
}

// The register as a sheet ready to print and send: one page wide, its titles bold, in sight and
// filtering, numbers to the right, every text whole in its column.
TEST_F(MainWindow, TheRegisterGoesToExcelInItsOrderWithItsColumns)
{
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    // The same text as in the first inserted row; its length and its wording are compared further
    // down, so the two must be changed together.
    const QString address = QStringLiteral("м. Біла Церква, вул. Ярослава Мудрого, 40, кв. 7");
    // Covers the choice of the sum: 1234.5 with a real sum of 0 exports 1234.5, while 100 with a
    // real sum of 2000.25 exports 2000.25. The third row has no date, and its date cell must come
    // out empty. The order by area, 50, 400, 1500.5, is the reverse of the order of insertion.
    exec("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name, Address, Area, Sum_Full, Sum_Real) VALUES "
         "('1', '2026-01-02', 'Ґудзь Олег', 'м. Біла Церква, вул. Ярослава Мудрого, 40, кв. 7', 1500.5, 1234.5, 0), "
         "('2', '2026-01-01', 'Бойко', 'с. Їжаківка', 400, 100, 2000.25), ('3', NULL, 'Єрмак', '', 50, 0, 0)");
    dm.TbCost.refresh();
    sortBy("sbSortArea");
    // The name is given without an extension, and the file is then read with .xlsx, so exporting
    // has to add it.
    dialogs.fileNames << dir.filePath(QStringLiteral("реєстр"));
    run("nCostExcelClick");

    const XlsxFile xlsx = readXlsx(dir.filePath(QStringLiteral("реєстр.xlsx")));
    const char *const titles[] = {"Номер", "Дата", "Замовник", "Адреса земельної ділянки", "Площа, кв.м", "Сума, грн."};
    for (int c = 0; c < 6; ++c) {
        // Builds the cell name from the column number: 0 gives A1 and 5 gives F1.
        const XlsxCell title = xlsx.cells.value(QChar('A' + c) + QStringLiteral("1"));
        EXPECT_EQ(title.value, QString::fromUtf8(titles[c]));
        EXPECT_TRUE(title.bold) << titles[c];
    }
    // By area, as the register shows it; the sum to pay, not the stored full sum.
    const QString expected[][4] = {
        {"Єрмак", "", "50", "0"},
        {"Бойко", "2026-01-01T00:00:00", "400", "2000.25"},
        {"Ґудзь Олег", "2026-01-02T00:00:00", "1500.5", "1234.5"},
    };
    for (int r = 0; r < 3; ++r) {
        // Row 1 holds the titles, so the first estimate stands in row 2.
        const QString row = QString::number(r + 2);
        EXPECT_EQ(xlsx.cells.value(QStringLiteral("C") + row).value, expected[r][0]) << xlsx.dump().toStdString();
        EXPECT_EQ(xlsx.cells.value(QStringLiteral("B") + row).value, expected[r][1]) << row.toStdString();
        for (const auto &[column, value] : {std::pair{"E", expected[r][2]}, std::pair{"F", expected[r][3]}}) {
            const XlsxCell cell = xlsx.cells.value(QLatin1String(column) + row);
            // Area and sum must be stored as numbers and not as text, or a spreadsheet could not
            // add them up. They are compared as doubles, so the way the file writes them does not
            // matter.
            EXPECT_EQ(cell.type, QStringLiteral("n")) << column << row.toStdString();
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), value.toDouble()) << column << row.toStdString();
            EXPECT_EQ(cell.align, QStringLiteral("right")) << column << row.toStdString();
        }
    }
    EXPECT_EQ(xlsx.cells.value(QStringLiteral("F3")).format, QStringLiteral("0.00"));
    EXPECT_EQ(xlsx.cells.value(QStringLiteral("B3")).format, QStringLiteral("dd.mm.yyyy"));
    EXPECT_GT(xlsx.widths.value(QStringLiteral("C")), xlsx.widths.value(QStringLiteral("A")));
    // The widths are in the reader's digits; a letter of a text is about as wide as a digit.
    EXPECT_GE(xlsx.widths.value(QStringLiteral("D")), address.size());
    // The range A1:F4 is six columns by the title row and three estimates, so it changes with the
    // seeded rows. Freezing at A2 keeps row 1 in sight, and $1:$1 repeats it on the printed pages.
    const std::pair<const char *, const char *> page[] = {
        {"orientation", "landscape"}, {"fit", "1:0"},      {"freeze", "A2"},
        {"filter", "A1:F4"},          {"titles", "$1:$1"}, {"footer.center", "Сторінка &P з &N"},
    };
    for (const auto &[key, value] : page)
        EXPECT_EQ(xlsx.page.value(QLatin1String(key)), QString::fromUtf8(value)) << key;

    // Placed after the checks of the file itself, so these still run on a machine without the
    // office program.
    SKIP_WITHOUT_OFFICE();
    const QString pdf = officePdf(dir.filePath(QStringLiteral("реєстр.xlsx")));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString words = pdfWords(pdf);
    // Looks for whole phrases in the printed page, so an address cut off at its column's edge
    // would not be found.
    for (const QString &text : {address, QStringLiteral("Адреса земельної ділянки"), QStringLiteral("Сторінка 1 з 1")})
        EXPECT_TRUE(words.contains(text)) << text.toStdString() << "\n" << words.toStdString();
}

// Presses several sort buttons in turn and expects the dataset to stay on the same estimate and
// the grid to mark the same row as the dataset.
TEST_F(MainWindow, SortingKeepsTheCurrentEstimate)
{
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name, Area) VALUES "
                       "('1', '2026-01-05', 'Я', 5), ('2', '2026-01-04', 'Ю', 4), ('3', '2026-01-03', 'А', 3), "
                       "('4', '2026-01-02', 'Б', 2), ('5', '2026-01-01', 'В', 1), ('6', '2025-01-01', 'Г', 6)"));
    dm.TbCost.refresh();
    // Positions count from 0. In date order the numbers run 6, 5, 4, 3, 2, 1, so position 4 is
    // number 2, the customer "Ю".
    dm.TbCost.moveTo(4);
    const int fifth = currentId();
    // The name button comes twice in a row to cover pressing the button of the order already in
    // force.
    for (const char *button : {"sbSortName", "sbSortName", "sbSortArea", "sbSortID", "sbSortSum"}) {
        sortBy(button);
        EXPECT_EQ(currentId(), fifth) << button;
        EXPECT_EQ(main->DBGridCost->currentIndex().row(), dm.TbCost.recNo()) << button;
    }
    sortBy("sbSortName");
    EXPECT_EQ(text("Cust_Name"), QStringLiteral("Ю"));
    dm.TbCost.first();
    EXPECT_EQ(text("Cust_Name"), QStringLiteral("А"));
}

// The delete command puts the register back into date order but must still ask about the estimate
// that was current before. Refusing leaves both rows.
TEST_F(MainWindow, DeleteAsksInDateOrderAndCancelKeepsAll)
{
    sql(QStringLiteral(
        "INSERT INTO Cost (Cost_Number, Cost_Date, Area) VALUES ('7/А', '2026-01-01', 9), ('8', '2026-02-01', 1)"));
    dm.TbCost.refresh();
    sortBy("sbSortArea");
    dm.TbCost.first(); // "8", the smaller area
    dialogs.answers = {false};
    run("nCostDeleteClick");
    EXPECT_TRUE(main->sortButton(QStringLiteral("sbSortDate"))->isChecked());
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Number 8 was first by area and is second by date, so naming it here shows that the change of
    // order did not move the current record.
    EXPECT_EQ(dialogs.messages[0], QStringLiteral("confirm: Бажаєте видалити кошторис - 8 ?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 2);

    // No answer is queued for this run. The row goes nevertheless, so a question without a
    // scripted answer counts as accepted; other tests here rely on that too.
    run("nCostDeleteClick");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 1);
    EXPECT_EQ(text("Cost_Number"), QStringLiteral("7/А"));

    // On an empty register nothing is asked.
    run("nCostDeleteClick");
    // The delete just before, which emptied the register, asked its own question, and that message
    // has to go before the check that nothing is asked.
    dialogs.messages.clear();
    run("nCostDeleteClick");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Follows one estimate from the card to the table, through the offer of a template, and then a
// second one that is cancelled.
TEST_F(MainWindow, ANewEstimateIsCreatedThroughTheCard)
{
    cardUser([](TNewCost &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Створення кошторису"));
        EXPECT_TRUE(card.pCost_Date->isChecked());
        // The day the card proposes for a new estimate. The test of copying expects the same day,
        // so the two belong together.
        EXPECT_EQ(card.pCost_Date->date(), QDate(2026, 12, 15));
        EXPECT_EQ(card.DBEdit1->text(), QStringLiteral("1"));
        card.cbCust_Name->setEditText(QStringLiteral("Нове ТОВ \"Обрій\""));
        card.cbAddress->setEditText(QStringLiteral("вул. Садова, 1"));
        // Typed with a decimal comma; the table must hold it as the number 1250.5.
        type(card, "Area", QStringLiteral("1250,5"));
        type(card, "Sum_Full", QStringLiteral("1200"));
        // Saves the card. SpeedButton2 is the one that cancels.
        card.SpeedButton1->click();
    });
    // A saved estimate is offered a template; refused, it stays without sections.
    sql(QStringLiteral("INSERT INTO ListService (Name) VALUES ('Шаблон')"));
    dm.TbListService.refresh();
    QString offered;
    // The second script in the queue, for the dialog that follows the card. Scripts are used in
    // the order they were queued, so this must come after cardUser.
    user<QDialog>([&](QDialog &list) {
        offered = list.windowTitle();
        list.reject();
    });
    sortBy("sbSortNumber");
    run("nCostAppendClick");
    // Both scripts were used up, which shows that the card and the template list did open.
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(offered, QStringLiteral("Список шаблонів кошторисів"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostLnk")).toInt(), 0);
    EXPECT_TRUE(main->sortButton(QStringLiteral("sbSortDate"))->isChecked());
    EXPECT_EQ(NewCost->Hint, QStringLiteral("Ok"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Cust_Name FROM Cost")).toString(), QStringLiteral("Нове ТОВ \"Обрій\""));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Cost")).toDouble(), 1250.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Cost_Date FROM Cost")).toString(), QStringLiteral("2026-12-15"));
    // Column 5 shows the sum with two decimals and a comma: 1200 is shown as "1200,00".
    EXPECT_EQ(main->DBGridCost->model()->data(main->DBGridCost->model()->index(0, 5)).toString(),
              QStringLiteral("1200,00"));

    // The next one is proposed the following number; cancelling leaves nothing.
    cardUser([](TNewCost &card) {
        // The first estimate took number 1, so 2 is proposed. After cancelling, the count stays 1
        // and the dataset is back in Browse, so no half-made record is left.
        EXPECT_EQ(card.DBEdit1->text(), QStringLiteral("2"));
        type(card, "Area", QStringLiteral("5"));
        card.SpeedButton2->click();
    });
    run("nCostAppendClick");
    EXPECT_EQ(NewCost->Hint, QStringLiteral("Cancel"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 1);
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
}

// The register's names are offered for picking, never put in place of what was typed: a
// customer typed short of one in the list, and the arrow keys pressed in it, save as typed
// when Enter is pressed.
TEST_F(MainWindow, TheCardSavesNamesExactlyAsTyped)
{
    // The names come in pairs that share a beginning, and the text typed below is that beginning.
    // A completing or selecting combo box would have two candidates to put in its place.
    sql(QStringLiteral(
        "INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name, Address, Agreement) VALUES "
        "('1', '2026-12-01', 'Коваль Андрій Петрович', 'вул. Садова, 1', 'Кадастрова зйомка'), "
        "('2', '2026-12-02', 'Коваль Андрій Степанович', 'вул. Садова, 15', 'Кадастрова зйомка земель')"));
    dm.TbCost.refresh();
    const struct
    {
        // A pointer to a member, because the table is made before any card exists; it is applied
        // to the card once that has opened.
        QComboBox *TNewCost::*box;
        const char *typed;
    } fields[] = {{&TNewCost::cbCust_Name, "Коваль Андрій"},
                  {&TNewCost::cbAddress, "вул. Садова"},
                  {&TNewCost::cbAgreement, "Кадастрова"}};
    cardUser([&](TNewCost &card) {
        ASSERT_TRUE(activate(card));
        for (const auto &f : fields) {
            QComboBox *box = card.*f.box;
            EXPECT_EQ(box->count(), 2);
            QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
            typeKeys(QString::fromUtf8(f.typed));
            // In an ordinary editable combo box this key picks the next item and replaces the
            // text, which is just what must not happen here.
            press(Qt::Key_Down);
            EXPECT_EQ(box->currentText(), QString::fromUtf8(f.typed));
        }
        press(Qt::Key_Return); // saves, as the card's default button
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card.isVisible(); }));
    });
    run("nCostAppendClick");
    EXPECT_EQ(NewCost->Hint, QStringLiteral("Ok"));
    // The two stored estimates have numbers 1 and 2, so the new one is found under 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT Cust_Name, Address, Agreement FROM Cost WHERE Cost_Number = '3'")),
              QStringList(QStringLiteral("Коваль Андрій|вул. Садова|Кадастрова")));
}

// Enter in the comments starts a new line; Ctrl+Enter saves the card from there.
TEST_F(MainWindow, CtrlEnterSavesTheCardFromItsComments)
{
    cardUser([&](TNewCost &card) {
        ASSERT_TRUE(activate(card));
        // The click goes to the viewport because the memo is a scrolling text widget and takes its
        // mouse events there.
        QTest::mouseClick(card.DBMemo1->viewport(), Qt::LeftButton);
        typeKeys(QStringLiteral("перший"));
        press(Qt::Key_Return);
        typeKeys(QStringLiteral("другий"));
        // The plain Enter before this must have gone into the text, not to the card's default
        // button. The stored note then has a line break between the two words.
        EXPECT_TRUE(card.isVisible());
        press(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card.isVisible(); }));
    });
    run("nCostAppendClick");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Note FROM Cost")).toString(), QStringLiteral("перший\nдругий"));
}

// A name typed over in the register's grid is saved when the program is closed, Enter or not.
TEST_F(MainWindow, WhatIsTypedIntoTheRegisterIsSavedOnClosing)
{
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date, Cust_Name) VALUES ('1', '2026-12-01', 'Коваль')"));
    dm.TbCost.refresh();
    ASSERT_TRUE(activate(*main));
    clickCell(*main->DBGridCost, 0, 2);
    // Typing straight onto the cell replaces its content, so the customer becomes "Кравець" and
    // not a joined name.
    typeKeys(QStringLiteral("Кравець"));
    // No Enter is pressed, so the cell's editor is still open here. Closing has to take its text,
    // save the row and still accept the close.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Cust_Name FROM Cost")).toString(), QStringLiteral("Кравець"));
}

// Tab walks the card in its input order, through the comments and the buttons back to the
// customer; the card opens on the number.
TEST_F(MainWindow, TabWalksTheCardInItsInputOrder)
{
    QStringList walked;
    QString first;
    cardUser([&](TNewCost &card) {
        // Qt reports a focus widget for the active window, so the card is made active before the
        // focus is asked for.
        QApplication::setActiveWindow(&card);
        // The control of the card that holds the focus (a combo's or a date box's inner edit).
        const auto focused = [&card] {
            // Climbs from the widget that has the focus to the direct child of the card, because
            // that one carries the name the walk is described in. A focus outside the card gives
            // "?".
            QWidget *w = QApplication::focusWidget();
            while (w && w->parentWidget() != &card)
                w = w->parentWidget();
            return w ? w->objectName() : QStringLiteral("?");
        };
        first = focused();
        card.cbCust_Name->setFocus();
        // Eighteen reads cover the whole round: seventeen stops, of which the date box takes two,
        // and then the customer again to show that the walk closes.
        for (int i = 0; i < 18; ++i) {
            walked << focused();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        card.SpeedButton2->click();
    });
    run("nCostAppendClick");
    EXPECT_EQ(first, QStringLiteral("Cost_Number"));
    EXPECT_EQ(
        walked.join(QLatin1Char(' ')),
        QStringLiteral("cbCust_Name cbAddress cbAgreement pCost_Date pCost_Date Cost_Number Area Perimetr CountObject "
                       "CountPoint Sum_Full Sum_Real Sum_Other PDV Note SpeedButton1 SpeedButton2 cbCust_Name"));
}

// Two ways to leave a required field out: the number 15 with the date switched off, and a number
// made of blanks with the date left on. Both must be refused with the same message.
TEST_F(MainWindow, TheCardRefusesAMissingDateOrNumber)
{
    for (const char *number : {"15", "   "}) {
        cardUser([number](TNewCost &card) {
            type(card, "Cost_Number", QString::fromLatin1(number));
            if (QLatin1String(number) == QLatin1String("15"))
                card.pCost_Date->setChecked(false);
            card.SpeedButton1->click();
            EXPECT_TRUE(card.isVisible()); // still open, nothing written
            // The refused card stays open and the command waits for it, so the script has to
            // cancel it to let the command return.
            card.SpeedButton2->click();
        });
        run("nCostAppendClick");
        ASSERT_FALSE(dialogs.messages.isEmpty()) << number;
        EXPECT_EQ(dialogs.messages.last(),
                  QStringLiteral("error: Перед збереженням необхідно заповнити поля \"Номер\" та \"Дата\" !"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 0);
    }
}

// What the card refuses is told by the label the user sees beside the field.
TEST_F(MainWindow, ARefusedNumberIsToldByItsLabel)
{
    struct Case
    {
        const char *field;
        const char *typed;
        const char *message;
    };
    // Three kinds of refusal: "12x" is no number, "2,5" is a number where a whole one is wanted,
    // and 99999999999 is whole but beyond 2147483647, the largest 32-bit value.
    const Case cases[] = {
        {"Area", "12x", "error: Площа, кв.м: потрібне число"},
        {"CountObject", "2,5", "error: Кількість ділянок: потрібне ціле число"},
        {"CountPoint", "99999999999", "error: Кількість точок: завелике число"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, since the complete list of messages is compared below and must
        // hold this one alone.
        dialogs.messages.clear();
        cardUser([&c](TNewCost &card) {
            auto *edit = card.findChild<platform::DbEdit *>(QString::fromLatin1(c.field));
            edit->setFocus();
            // Uses real key clicks instead of `type`, so the characters pass through the edit's
            // own handling of keys.
            QTest::keyClicks(edit, QString::fromUtf8(c.typed));
            card.SpeedButton1->click();
            EXPECT_TRUE(card.isVisible());
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed)); // left for mending
            card.SpeedButton2->click();
        });
        run("nCostAppendClick");
        EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 0);
    }
}

// The edit command on an empty register begins a new record. The card still has the caption for
// editing, but it proposes number 1 and saving it inserts a row.
TEST_F(MainWindow, EditingAnEmptyRegisterStartsAnEstimate)
{
    cardUser([](TNewCost &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Зміна кошторису"));
        EXPECT_EQ(card.DBEdit1->text(), QStringLiteral("1"));
        card.SpeedButton1->click();
    });
    run("nCostEditClick");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Cost")).toInt(), 1);
}

TEST_F(MainWindow, ClosingTheCardOtherwiseUndoesItsChanges)
{
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date, Area) VALUES ('1', '2026-01-01', 10)"));
    dm.TbCost.refresh();
    cardUser([](TNewCost &card) {
        type(card, "Area", QStringLiteral("99"));
        // Neither button is pressed. Closing the window must count as a cancel, so both the
        // dataset and the table keep the area of 10.
        card.close();
    });
    run("nCostEditClick");
    EXPECT_EQ(NewCost->Hint, QStringLiteral("Cancel"));
    EXPECT_EQ(dm.TbCost.fieldByName(QStringLiteral("Area")).asFloat(), 10.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Area FROM Cost")).toDouble(), 10.0);
}

// Saving a new area must carry it over into the area parameters of the estimate's sections, each
// in its own unit, and leave the other parameters as they were.
TEST_F(MainWindow, SavingTheCardSetsTheAreaParameters)
{
    sql(QStringLiteral("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES "
                       "(1, 'м2', 8), (2, 'га', 9), (3, 'тис. га', 10), (4, 'масштаб', 5)"));
    sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '1', '2026-01-01')"));
    sql(QStringLiteral("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number) VALUES (1, 1, 1), (2, 1, 2)"));
    // Spread over two sections, so that handling the current section alone would not do. Type 99
    // has no row in TypeParameter and has to be passed over without harm to its value.
    sql(QStringLiteral("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES "
                       "(1, 1, 1, 0), (1, 2, 2, 0), (2, 3, 1, 0), (2, 4, 2, 500), (2, 99, 3, 7)"));
    // These tables were filled behind the datasets. The cast gives the two pointers one common
    // type, which the braced list needs.
    for (platform::Dataset *d :
         {static_cast<platform::Dataset *>(&dm.TbTypeParameter), static_cast<platform::Dataset *>(&dm.TbCost)})
        d->refresh();
    cardUser([](TNewCost &card) {
        type(card, "Area", QStringLiteral("25000"));
        card.SpeedButton1->click();
    });
    run("nCostEditClick");
    // The inner query fixes the order, as group_concat promises none of its own.
    const QString values =
        QStringLiteral("SELECT group_concat(PValue, ' ') FROM (SELECT PValue FROM CostParam ORDER BY ID_CostParam)");
    // 25000 square metres are 25000 / 10000 = 2.5 hectares, or 0.0025 thousand hectares. The scale
    // of 500 and the 7 of the unknown type are unchanged.
    EXPECT_EQ(scalar(values).toString(), QStringLiteral("25000.0 2.5 0.0025 500.0 7.0"));
    EXPECT_EQ(dm.TbCostLnk.fieldByName(QStringLiteral("Number")).asInteger(), 2); // the last section stays current
}

TEST_F(MainWindow, SavePostsWhatIsTyped)
{
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('1', '2026-01-01')"));
    dm.TbCost.refresh();
    // Leaves the record in edit state with a changed field. The save command has to post it, as
    // nothing else here does.
    dm.TbCost.edit();
    dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Коваль"));
    run("tbSaveClick");
    EXPECT_EQ(dm.TbCost.state(), Dataset::State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Cust_Name FROM Cost")).toString(), QStringLiteral("Коваль"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Prices one section from its collection row, then takes that row away to see the warning, and
// finally deletes the section.
TEST_F(MainWindow, CalculateFillsTheValueLinesOfTheEstimate)
{
    for (const char *statement : {
             "INSERT INTO Service (ID_Service) VALUES (1)",
             "INSERT INTO ServiceList (ID_ServiceList, ID_Service, \"Table\") VALUES (100, 1, 'Табл. 1')",
             "INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, A, B) VALUES (1, 100, 1, 10, 20)",
             "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '1', '2026-01-01')",
             "INSERT INTO CostLnk (ID_Cost, Number, ID_Service, ID_ServiceList, Name) VALUES (1, 1, 1, 100, 'Зйомка')",
         })
        sql(QString::fromUtf8(statement));
    run("tbSaveClick"); // re-reads every table
    EXPECT_EQ(main->DBGridCostValue->model()->rowCount(), 0);
    run("nCalcClick");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 1);
    QAbstractItemModel *lines = main->DBGridCostValue->model();
    ASSERT_EQ(lines->rowCount(), 1);
    // Column 0 takes its text from the collection row's table name and column 2 the value A of its
    // price line, 10.
    EXPECT_EQ(lines->data(lines->index(0, 0)).toString(), QStringLiteral("Табл. 1"));
    EXPECT_EQ(lines->data(lines->index(0, 2)).toString(), QStringLiteral("10"));

    // A section left without its collection row is named, not priced to nothing in silence.
    sql(QStringLiteral("DELETE FROM ServiceList"));
    // The dataset is not refreshed after the delete, so calculating has to notice by itself that
    // the collection row is gone.
    run("nCalcClick");
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("warning: Не обчислено розділи кошторису:\n"
                                         "розділ 1 «Зйомка»: розділу збірника цін (код 100) більше немає")});
    // The line from the first calculation must go as well. If it stayed, the section would still
    // show a price that no longer has a source.
    EXPECT_EQ(lines->rowCount(), 0);

    // The section goes with its lines.
    run("N6Click");
    EXPECT_EQ(main->DBGridCostLnk->model()->rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 0);
}

// "Розрахунок" says in passing what it did, where the contact panels stand; a warning instead
// takes that word back.
TEST_F(MainWindow, CalculateSaysInTheStatusBarWhatItDid)
{
    for (const char *statement : {
             "INSERT INTO Service (ID_Service) VALUES (1)",
             "INSERT INTO ServiceList (ID_ServiceList, ID_Service, \"Table\") VALUES (100, 1, 'Табл. 1')",
             "INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, A, B) VALUES (1, 100, 1, 10, 20)",
             "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '4/2026', '2026-01-01')",
             "INSERT INTO CostLnk (ID_Cost, Number, ID_Service, ID_ServiceList, Name) VALUES (1, 1, 1, 100, 'Зйомка'), "
             "(1, 2, 1, 100, 'Межі'), (1, 3, 1, 100, 'План')",
         })
        sql(QString::fromUtf8(statement));
    reopen();
    ASSERT_TRUE(activate(*main));
    QStatusBar *status = main->statusBar();
    // Reads the labels that are direct children of the status bar. Labels nested deeper in other
    // widgets are left out.
    const auto panels = [status] {
        QStringList out;
        for (const QLabel *panel : status->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            out << panel->text();
        return out;
    };
    const QStringList before = panels();
    ASSERT_EQ(before.size(), 5);

    QAction *item = nullptr;
    // Looks among the bar's own items, because the same command has actions elsewhere, and this
    // one carries the Alt letter.
    for (QAction *a : main->menuBar()->actions()) {
        if (a->objectName() == QStringLiteral("nCalcClick"))
            item = a;
    }
    ASSERT_NE(item, nullptr);
    const QChar letter = item->text().at(item->text().indexOf(QLatin1Char('&')) + 1);
    QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key(letter.toUpper().unicode()), QString(letter),
                        Qt::AltModifier);
    // The bar lets the item go a moment after it ran; the message is still there after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->menuBar()->activeAction() == nullptr; }));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostValue")).toInt(), 3);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Кошторис 4/2026 обчислено: 3 розділи"));
    // The message must lie over the panels without rewriting them, so their texts are the same
    // while it is shown.
    EXPECT_EQ(panels(), before);
    // QStatusBar hides its ordinary widgets behind a temporary message; once it is cleared, the
    // panels must be visible again.
    status->clearMessage();
    for (const QLabel *panel : status->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(panel->isVisible()) << panel->text().toStdString();

    // Leaves one section, which also checks the word form: "3 розділи" but "1 розділ".
    sql(QStringLiteral("DELETE FROM CostLnk WHERE Number > 1"));
    reopen();
    press(Qt::Key_F9);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Кошторис 4/2026 обчислено: 1 розділ"));

    sql(QStringLiteral("DELETE FROM ServiceList"));
    press(Qt::Key_F9);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.constFirst().startsWith(QStringLiteral("warning: Не обчислено розділи кошторису:")));
    // The message of the previous successful run must be gone, or the bar would claim a result
    // beside the warning.
    EXPECT_EQ(status->currentMessage(), QString());
}

// Ctrl+Shift+N copies the estimate the register stands on, in date order, and shows the copy
// in the card; leaving the card with Escape keeps the copy whole.
TEST_F(MainWindow, CtrlShiftNCopiesTheCurrentEstimateAndTheCardShowsTheCopy)
{
    exec("INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name, Area) VALUES "
         "(1, '4', '2026-02-01', 'Коваль', 900), (2, '7', '2026-03-01', 'Шевченко', 100)");
    exec("INSERT INTO CostLnk (ID_Cost, Number, Name) VALUES (1, 1, 'Зйомка'), (1, 2, 'Межі')");
    dm.TbCost.refresh();
    // In area order "Шевченко" with 100 comes first and "Коваль" with 900 second, so row 1 below
    // is estimate 1. In date order it would be the other way round.
    sortBy("sbSortArea");
    ASSERT_TRUE(activate(*main));
    clickCell(*main->DBGridCost, 1, 2); // Коваль, the larger plot
    ASSERT_EQ(currentId(), 1);
    QString title, number;
    // Escape leaves the card as a cancel. The copy was stored before the card opened, so it must
    // survive that.
    user<TNewCost>([&](TNewCost &card) {
        ASSERT_TRUE(activate(card));
        title = card.windowTitle();
        number = card.findChild<platform::DbEdit *>(QStringLiteral("Cost_Number"))->text();
        press(Qt::Key_Escape);
    });
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(title, QStringLiteral("Зміна кошторису"));
    // One more than the highest number in the register, 7, and not than the number 4 of the
    // estimate copied.
    EXPECT_EQ(number, QStringLiteral("8"));
    EXPECT_TRUE(main->sortButton(QStringLiteral("sbSortDate"))->isChecked());
    EXPECT_EQ(currentId(), 3);
    // The copy has a new key, number and date, but the customer and both sections come from the
    // original.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT c.Cost_Number, c.Cost_Date, c.Cust_Name, l.Number, l.Name FROM Cost c "
                            "JOIN CostLnk l USING (ID_Cost) WHERE c.ID_Cost = 3 ORDER BY l.Number")),
        (QStringList{QStringLiteral("8|2026-12-15|Коваль|1|Зйомка"), QStringLiteral("8|2026-12-15|Коваль|2|Межі")}));
    EXPECT_EQ(dm.TbCostLnk.recordCount(), 2);
}

// A copy written where the user chose it is what a restore takes back; a file that is no
// register, or a restore not confirmed, leaves the register as it is.
TEST_F(MainWindow, BackupAndRestoreFromTheEstimateMenu)
{
    exec("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('1', '2026-02-01'), ('2', '2026-03-01')");
    dm.TbCost.refresh();
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("копія.sqlite"));
    // Answers the file dialog of the backup command with the place for the copy.
    dialogs.fileNames = {copy};
    run("nBackupClick");
    EXPECT_TRUE(main->statusBar()->currentMessage().contains(QStringLiteral("Резервну копію реєстру записано")));
    // Makes the register differ from its copy, so that the restore can be seen: two estimates,
    // then one, then two again.
    exec("DELETE FROM Cost WHERE Cost_Number = '1'");
    dm.TbCost.refresh();

    const QString junk = elsewhere.filePath(QStringLiteral("notes.sqlite"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();
    // Two file names but a single answer: the junk file must be turned down before any question is
    // asked, so the refusal is left for the second run, on the real copy.
    dialogs.fileNames = {junk, copy};
    dialogs.answers = {false};
    run("nRestoreClick");
    run("nRestoreClick");
    EXPECT_EQ(dialogs.messages.value(0),
              QStringLiteral("error: Файл «%1» не можна відновити: це не база даних SQLite. Реєстр не змінено.")
                  .arg(QDir::toNativeSeparators(junk)));
    EXPECT_TRUE(dialogs.messages.value(1).startsWith(QStringLiteral("confirm: Замінити весь реєстр даними з копії")));
    EXPECT_EQ(dm.TbCost.recordCount(), 1);

    // No answer is queued this time, so the question counts as accepted and the restore goes
    // ahead.
    dialogs.fileNames = {copy};
    run("nRestoreClick");
    EXPECT_EQ(dm.TbCost.recordCount(), 2);
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), 2);
    EXPECT_TRUE(main->statusBar()->currentMessage().startsWith(QStringLiteral("Реєстр відновлено з ")));
    // The register is saved to its backup folder before it is replaced. Exactly one such file
    // shows that the two attempts that came to nothing did not make one.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("backup"))).entryList({QStringLiteral("smeta-before-restore-*")}).size(),
              1);
}

// A command shows the busy pointer while it works, however long the server keeps it waiting; the
// ordinary one while it asks the user or tells an error; and none once it is over.
TEST_F(MainWindow, ACommandShowsTheBusyPointerWhileItWorks)
{
    // Notes for each message whether an override pointer was set at that moment, then lets the
    // base class record and answer it. From here on the dialogs go to this object, so the checks
    // read its lists and not the fixture's.
    struct Watching : ScriptedDialogs
    {
        std::vector<bool> busyWhenAsked;
        bool message(Kind kind, const QString &text) override
        {
            busyWhenAsked.push_back(QGuiApplication::overrideCursor() != nullptr);
            return ScriptedDialogs::message(kind, text);
        }
    } watching;
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('1', '2026-01-01'), ('2', '2026-02-01')"));
    dm.TbCost.refresh();
    // Stays empty if the handler is not called, so the comparison below also fails when the delete
    // never got that far.
    std::optional<Qt::CursorShape> working;
    // Kept and called from the replacement, so the delete still goes through its usual rule.
    const Dataset::Handler rule = dm.TbCost.beforeDelete;
    dm.TbCost.beforeDelete = [&](Dataset &d) {
        const QCursor *shown = QGuiApplication::overrideCursor();
        // With no override set the pointer counts as the ordinary arrow, which would fail the
        // check for the waiting one.
        working = shown ? shown->shape() : Qt::ArrowCursor;
        if (rule)
            rule(d);
    };
    run("nCostDeleteClick");
    EXPECT_EQ(working, Qt::WaitCursor);
    EXPECT_EQ(watching.busyWhenAsked, std::vector<bool>{false}); // "Бажаєте видалити …?"
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Now the delete fails in the middle of its work, which shows whether the pointer is given
    // back when an exception passes through.
    dm.TbCost.beforeDelete = [](Dataset &) { throw platform::DatabaseError(QStringLiteral("Відмовлено")); };
    run("nCostDeleteClick");
    EXPECT_EQ(watching.messages.constLast(), QStringLiteral("error: Відмовлено"));
    // Three messages so far: the question of the first delete, the question of the second and its
    // error. None may appear under the busy pointer.
    EXPECT_EQ(watching.busyWhenAsked, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// The main window over a register on a server of the test's own, which the test may restart.
struct OwnServer
{
    OwnServer()
    {
        // Set before the window's data module is built, as this struct is the first base of the
        // fixture. Without a cluster the address is empty and the variable is left alone.
        if (!cluster.url().isEmpty())
            qputenv("VARNELA_DATABASE", test_store::freshSchema(cluster.url()).toUtf8());
    }
    ~OwnServer() { qunsetenv("VARNELA_DATABASE"); }

    OwnCluster cluster;
};

// The base order has the same purpose as in MainWindowOnServer: the cluster and the variable exist
// before the window, and the cluster outlives it.
class MainWindowOnOwnServer : public OwnServer, public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // An empty address means the cluster could not be made; the test is then skipped before
        // the window is shown.
        if (cluster.url().isEmpty())
            GTEST_SKIP() << "the PostgreSQL server's programs (initdb, pg_ctl) are not installed";
        main->show();
    }
};

} // namespace

// After the server restarts, each window tells the one command that met it, once, in the
// program's words; the next command works and tells nothing.
TEST_F(MainWindowOnOwnServer, AServerRestartFailsOneCommandOnce)
{
    sql(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('1', '2026-01-01')"));
    run("nRefreshClick");
    ASSERT_EQ(dm.TbCost.recordCount(), 1);
    // Ends the window's session on the server without telling the window, so the next command is
    // the first to find out.
    cluster.restart();
    run("nRefreshClick");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(
        QStringLiteral("error: З'єднання з сервером бази даних втрачено, дію не виконано: ")))
        << dialogs.messages[0].toStdString();
    // One line break, so the message is two lines long: the program's own sentence and one further
    // line.
    EXPECT_EQ(dialogs.messages[0].count(QLatin1Char('\n')), 1) << dialogs.messages[0].toStdString();

    // Written over a fresh session after the restart. Seeing this row proves that the next refresh
    // really read the server and did not just keep silent.
    platform::PostgresConnection(qEnvironmentVariable("VARNELA_DATABASE"))
        .execute(QStringLiteral("INSERT INTO Cost (Cost_Number, Cost_Date) VALUES ('2', '2026-02-01')"));
    run("nRefreshClick");
    // Still the one message from the failed command, so reconnecting was not reported.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dm.TbCost.recordCount(), 2);
}

// The window's session is dropped on the server, and the register then moves to another
// estimate: the lower grids show nothing of the estimate left behind, and what is typed into
// them goes into no estimate at all.
TEST_F(MainWindowOnServer, AfterALostConnectionNothingTypedGoesToTheEstimateLeftBehind)
{
    // Lists the parameters and value lines with their section and value, marked 'p' and 'v' so
    // that the order is fixed. A changed value, an added row or one moved to another section would
    // make the two readings differ.
    const QString lines = QStringLiteral("SELECT 'p', ID_CostParam, ID_CostLnk, PValue FROM CostParam UNION ALL "
                                         "SELECT 'v', ID_CostValue, ID_CostLnk, A FROM CostValue ORDER BY 1, 2");
    const QStringList before = serverRows(lines);
    ASSERT_TRUE(activate(*main));
    ASSERT_EQ(number(), QStringLiteral("1/2026"));
    // Fatal, because empty lower grids would make the checks after the lost connection pass
    // without meaning.
    ASSERT_GT(main->DBGridCostParam->model()->rowCount(), 0);
    ASSERT_GT(main->DBGridCostValue->model()->rowCount(), 0);
    // Has to be asked over the window's own connection, as the function names the process that
    // serves the session asking.
    const QString pid = rows(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    // Sent from another session, so the window's connection is cut from outside and it learns of
    // this at its next query.
    platform::PostgresConnection(location).execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));

    // Moving to the third estimate makes the lower grids ask the server, and that is where the
    // lost connection shows.
    clickCell(*main->DBGridCost, 2, 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("З'єднання з сервером бази даних втрачено")))
        << dialogs.messages[0].toStdString();
    // The register has moved on although the sections could not be read, so the lower grids must
    // not go on showing those of 1/2026.
    EXPECT_EQ(number(), QStringLiteral("3/2026"));
    EXPECT_EQ(main->DBGridCost->currentIndex().row(), 2);
    for (platform::DbGrid *lower : {main->DBGridCostLnk, main->DBGridCostParam, main->DBGridCostValue})
        EXPECT_EQ(lower->model()->rowCount(), 0) << lower->objectName().toStdString();

    // Where 1/2026's first parameter and first value line stood: a value, and A in place.
    clickCell(*main->DBGridCostParam, 0, 2);
    typeKeys(QStringLiteral("7"));
    press(Qt::Key_Return);
    clickCell(*main->DBGridCostValue, 0, 2);
    typeKeys(QStringLiteral("4444"));
    press(Qt::Key_Return);
    // Read over a new session, so it compares what is stored and not what the grids believe.
    EXPECT_EQ(serverRows(lines), before);

    // The next move connects again and shows the estimate's rows.
    clickCell(*main->DBGridCost, 0, 0);
    EXPECT_EQ(number(), QStringLiteral("1/2026"));
    EXPECT_GT(main->DBGridCostLnk->model()->rowCount(), 0);
    // The rows are back without a restart of the window or a command to reconnect.
    EXPECT_GT(main->DBGridCostParam->model()->rowCount(), 0);
}

// F9 on an estimate that another user has deleted meanwhile says so, and the register shows
// it gone.
TEST_F(MainWindowOnServer, CalculatingAnEstimateAnotherUserDeletedSaysSo)
{
    ASSERT_TRUE(activate(*main));
    ASSERT_EQ(number(), QStringLiteral("1/2026"));
    {
        // A second data module on the same folder, while VARNELA_DATABASE still names the schema,
        // acts as the other user. It is gone before F9 is pressed.
        TDM4 other(folder.path());
        other.openDatasets({});
        ASSERT_TRUE(other.TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("1/2026")));
        other.TbCost.deleteRecord();
    }
    // The window has not refreshed, so it still shows 1/2026 as current and calculates an estimate
    // that no longer exists.
    press(Qt::Key_F9);
    EXPECT_EQ(
        dialogs.messages,
        QStringList{QStringLiteral("error: Кошторис 1/2026 видалив інший користувач. Реєстр кошторисів перечитано.")});
    // Two of the three demonstration estimates are left. The register stands on the next one,
    // 2/2026, and shows its sections.
    EXPECT_EQ(main->DBGridCost->model()->rowCount(), 2);
    EXPECT_EQ(number(), QStringLiteral("2/2026"));
    EXPECT_GT(main->DBGridCostLnk->model()->rowCount(), 0);
    // Nothing was written for the estimate that is gone.
    EXPECT_EQ(serverRows(QStringLiteral("SELECT (SELECT Count(*) FROM CostLnk WHERE ID_Cost = 1) + "
                                        "(SELECT Count(*) FROM CostParam p WHERE NOT EXISTS "
                                        "(SELECT 1 FROM CostLnk l WHERE l.ID_CostLnk = p.ID_CostLnk)) + "
                                        "(SELECT Count(*) FROM CostValue v WHERE NOT EXISTS "
                                        "(SELECT 1 FROM CostLnk l WHERE l.ID_CostLnk = v.ID_CostLnk))")),
              QStringList{QStringLiteral("0")});
}
