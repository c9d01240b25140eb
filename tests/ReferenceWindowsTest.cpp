/*
 * Runs the reference windows through whole user sessions and checks what they show, ask and store.
 * A modal window blocks the call that opens it, so a test first queues its users with user<T>() in
 * the order the windows will appear, then makes the call, and the queued code runs inside it.
 * Confirmations take their replies from dialogs.answers, and every prompt or error text collects
 * in dialogs.messages. Tables are seeded by SQL and read in with reopen() before a window is used;
 * the outcome is read back by SQL afterwards.
 */
#include "reference/ReferenceWindows.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookup.h"
#include "platform/widgets/DbNavigator.h"
#include "platform/widgets/DbRadioGroup.h"
#include "reference/EdService.h"
#include "reference/EdSrvNote.h"
#include "reference/EdSrvParam.h"
#include "reference/EdTemplateLst.h"
#include "reference/EdTypeParameter.h"
#include "reference/KindPicker.h"
#include "reference/LstService.h"
#include "reference/LstServiceLnk.h"
#include "reference/LstServiceLst.h"
#include "reference/LstSrvCat.h"
#include "reference/LstSrvNote.h"
#include "reference/LstSrvParam.h"
#include "reference/LstSrvTable.h"
#include "reference/LstTemplate.h"
#include "reference/LstTemplateLst.h"
#include "reference/LstTypeParameter.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ToolPictures.h"
#include "tests/support/Typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

using platform::Dataset;

namespace {

// The reference windows over a fresh working folder, driven as a person would: each window
// shown modally is handed to the next scripted user in turn.
class ReferenceWindowsTest : public MainWindowFixture
{
protected:
    // The windows work on the fixture's own data module and main window, so both must exist before
    // this and stay alive as long as the windows do.
    ReferenceWindowsTest() { windows = std::make_unique<ReferenceWindows>(dm, main->HelpFile, main.get()); }
    // The windows are destroyed here, before the base fixture takes down the main window and data
    // module they were built on.
    ~ReferenceWindowsTest() override { windows.reset(); }

    // An editor is found by its field name, which must be the object name of a DbEdit or a DbMemo
    // on the card. Qt's setText() does not emit textEdited, the signal that marks typing by a
    // user, so it is emitted by hand for an edit.
    static void type(QWidget &card, const char *field, const QString &value)
    {
        const QString name = QString::fromLatin1(field);
        if (auto *edit = card.findChild<platform::DbEdit *>(name)) {
            edit->setText(value);
            emit edit->textEdited(value);
        } else {
            card.findChild<platform::DbMemo *>(name)->setPlainText(value);
        }
    }
    static void save(QWidget &card) { card.findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click(); }
    static void cancel(QWidget &card) { card.findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click(); }
    // The signal carries the grid's current index, so the row to be chosen must be made current
    // beforehand.
    static void doubleClick(TListWindow &list) { emit list.DBGrid1->doubleClicked(list.DBGrid1->currentIndex()); }
    static QString field(Dataset &d, const char *name) { return d.fieldByName(QString::fromLatin1(name)).asString(); }

    std::unique_ptr<ReferenceWindows> windows;
};

} // namespace

// Empty kinds: the card comes first, in New mode; cancelled, it leaves the empty list, where
// choose, change and delete do nothing and say nothing.
TEST_F(ReferenceWindowsTest, AnEmptyListOpensANewCardFirst)
{
    // The card's user is queued ahead of the list's because an empty list opens the card first. In
    // the other order the wrong window would be handed to each of them.
    user<TNewTypeParameter>([&](TNewTypeParameter &card) {
        EXPECT_EQ(card.Hint, QStringLiteral("New"));
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Створення нового виду параметра"));
        EXPECT_EQ(dm.TbTypeParameter.state(), Dataset::State::Insert);
        cancel(card);
    });
    user<TListTypeParameter>([&](TListTypeParameter &list) {
        EXPECT_TRUE(dm.TbTypeParameter.isEmpty());
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Види параметрів "));
        // Choose, change and delete are called with no row to work on. The list has to stay open
        // in its mode, since a choice would have closed it with another word.
        list.ToolButton2Click();
        list.ToolButton26Click();
        list.ToolButton1Click();
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(list.Hint, QStringLiteral("Edit"));
        list.close();
    });
    run("N1Click");
    // An empty queue proves that both windows really appeared. Without this check, a window that
    // was never shown would skip its expectations silently.
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TypeParameter")).toInt(), 0);
}

// The outcome a list leaves, by the mode word it was shown with and how it was closed.
TEST_F(ReferenceWindowsTest, TheModeWordTellsTheOutcome)
{
    sql(QStringLiteral("INSERT INTO ListService (Name) VALUES ('Зйомка'), ('Винесення меж')"));
    reopen();
    // The same window object serves all the cases, so what one showing leaves in it is there at
    // the next. The check with showAsIs() further down relies on that.
    TListTemplate &list = windows->listTemplate();
    struct Case
    {
        const char *mode;
        std::function<void(TListTemplate &)> close;
        const char *outcome;
    };
    // Closing or rejecting gives Cancel in either mode, and choosing gives Ok by button, popup or
    // double click. A double click is tried in Select alone here, because in Edit it opens a card
    // instead.
    const Case cases[] = {
        {"Select", [](TListTemplate &l) { l.close(); }, "Cancel"},
        {"Select", [](TListTemplate &l) { l.reject(); }, "Cancel"},
        {"Select", [](TListTemplate &l) { l.ToolButton2Click(); }, "Ok"},
        {"Select", [](TListTemplate &l) { l.N3->trigger(); }, "Ok"},
        {"Select", [](TListTemplate &l) { doubleClick(l); }, "Ok"},
        {"Edit", [](TListTemplate &l) { l.close(); }, "Cancel"},
        {"Edit", [](TListTemplate &l) { l.ToolButton2Click(); }, "Ok"},
    };
    for (const Case &c : cases) {
        // The rows are shown by name, so the last one is 'Зйомка', although it was inserted first.
        // Starting away from the first row lets the check below notice a list that jumps back to
        // the top.
        dm.TbListService.last();
        user<TListTemplate>([&](TListTemplate &l) { c.close(l); });
        EXPECT_EQ(list.showWithMode(QString::fromLatin1(c.mode)), QString::fromLatin1(c.outcome))
            << c.mode << c.outcome;
        EXPECT_EQ(field(dm.TbListService, "Name"), QStringLiteral("Зйомка")) << "the chosen row stays current";
    }

    // "Ok" left from before survives a close by the title bar.
    user<TListTemplate>([](TListTemplate &l) { l.close(); });
    // The last case ended with Ok, and showAsIs() sets no new mode word. Closing turns Select or
    // Edit into Cancel but leaves an outcome already there alone, so callers that need a fresh
    // answer use showWithMode().
    EXPECT_EQ(list.showAsIs(), QStringLiteral("Ok"));

    // Not in select mode a double click opens the row's card.
    bool carded = false;
    user<TListTemplate>([&](TListTemplate &l) {
        // The card opens from inside the list's own session, so its user is queued here, just
        // before the double click that opens it.
        user<TCardWindow>(
            [&](TCardWindow &card) {
                carded = true;
                EXPECT_EQ(card.Hint, QStringLiteral("Edit"));
                EXPECT_EQ(card.windowTitle(), QStringLiteral("Зміна шаблона кошторису"));
                cancel(card);
            },
            true);
        doubleClick(l);
        l.close();
    });
    EXPECT_EQ(list.showWithMode(QStringLiteral("Edit")), QStringLiteral("Cancel"));
    // The expectations on the card sit in a callback, so the flag is needed to show that it ran at
    // all.
    EXPECT_TRUE(carded);
}

// Every command of a list stands on its tool bar and in its grid's popup, with the same picture;
// the popup names the keys, which act in the grid.
TEST_F(ReferenceWindowsTest, AListsCommandsStandOnItsToolBarAndInItsPopupWithTheirKeys)
{
    sql(QStringLiteral("INSERT INTO ListService (Name) VALUES ('Зйомка'), ('Винесення меж')"));
    reopen();
    user<TListTemplate>([&](TListTemplate &l) {
        QStringList tools;
        QStringList pictures;
        for (QAction *a : l.ToolBar6->actions()) {
            // The bar mixes buttons, separators and a navigator. Each is written down as text in
            // its order, so that one comparison covers names, hints and positions.
            QWidget *w = l.ToolBar6->widgetForAction(a);
            if (a->isSeparator()) {
                tools << QStringLiteral("-");
            } else if (auto *button = qobject_cast<QToolButton *>(w)) {
                tools << button->objectName() + QLatin1Char(' ') + button->toolTip();
                pictures << a->icon().name();
            } else {
                tools << QString::fromLatin1(w->metaObject()->className());
            }
        }
        EXPECT_EQ(tools,
                  QString::fromUtf8("ToolButton1 Видалити|platform::DbNavigator|ToolButton3 "
                                    "Створити|ToolButton26 Змінити|-|ToolButton2 Обрати")
                      .split(QLatin1Char('|')));
        QStringList items;
        QStringList itemPictures;
        for (QAction *a : l.PopupMenu1->actions()) {
            // The ampersand that marks the access key is removed from the text, and the shortcut
            // is appended as the user sees it.
            items << (a->isSeparator() ? QStringLiteral("-")
                                       : QString(a->text()).remove(QLatin1Char('&')) + QLatin1Char(' ')
                              + a->shortcut().toString(QKeySequence::NativeText));
            if (!a->isSeparator())
                itemPictures << a->icon().name();
        }
        EXPECT_EQ(items,
                  QString::fromUtf8("Створити Ctrl+N|Змінити Ctrl+E|Видалити Ctrl+D|-|Обрати Return")
                      .split(QLatin1Char('|')));
        // Delete, create, change, choose on the bar; create, change, delete, choose in the popup.
        EXPECT_FALSE(itemPictures.contains(QString()));
        EXPECT_EQ(pictures, (QStringList{itemPictures[2], itemPictures[0], itemPictures[1], itemPictures[3]}));

        ASSERT_TRUE(activate(l));
        auto *navigator = l.DBNavigator->findChildren<QAbstractButton *>().last(); // "Останній запис"
        // The focus is moved to a button outside the grid to show that the keys are bound to the
        // grid and not to the whole window: Ctrl+D must ask nothing here.
        navigator->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(keyboard(), navigator);
        press(Qt::Key_D, Qt::ControlModifier);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "the keys are the grid's";
        l.DBGrid1->setFocus();
        // The answer is a refusal, so the same key, now pressed in the grid, brings the prompt but
        // deletes nothing. This is why two rows are still counted at the end.
        dialogs.answers = {false};
        press(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(dialogs.messages,
                  QStringList(QStringLiteral("confirm: Бажаєте видалити шаблон кошторису - Винесення меж ?")));
        // Return chooses the current row and closes the list, which gives the Ok expected below.
        press(Qt::Key_Return);
    });
    EXPECT_EQ(windows->listTemplate().showWithMode(QStringLiteral("Select")), QStringLiteral("Ok"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ListService")).toInt(), 2);
}

// The prompt carries the whole memo text of the row; Cancel keeps the row, OK deletes it.
TEST_F(ReferenceWindowsTest, DeleteAsksWithTheWholeNameFirst)
{
    // After reopen() the subsection query stands at parent 1, so a row with ID_ServiceLnk 1 is
    // shown and becomes the master of the categories.
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) VALUES (5, 1, 1, 'Зйомка')"));
    sql(QStringLiteral("INSERT INTO ServiceCat (ID_ServiceCat, ID_ServiceList, Number, Name) "
                       "VALUES (1, 5, 1, 'Перша категорія:\nвідкрита місцевість')"));
    reopen();
    TListSrvCat &list = windows->listSrvCat();
    // The answers are used in order: the popup command is refused and the row stays, then the tool
    // bar button is confirmed and the row goes. Both ways must ask with the same text, line break
    // included.
    dialogs.answers = {false, true};
    list.MenuItem6->trigger();
    EXPECT_EQ(dm.TbSrvCat.recordCount(), 1);
    list.ToolButton1Click();
    EXPECT_EQ(dialogs.messages,
              QStringList(
                  2, QStringLiteral("confirm: Бажаєте видалити категорію - Перша категорія:\nвідкрита місцевість ?")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ServiceCat")).toInt(), 0);
}

// A collection, section or subsection that estimates price by says so before it goes.
TEST_F(ReferenceWindowsTest, DeletingWhatEstimatesUseSaysHowManyFirst)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')"));
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number, Name) "
                       "VALUES (10, 1, NULL, 1, 'Топографія'), (11, 1, 10, 2, 'Зйомка')"));
    sql(QStringLiteral("INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '3'), (2, '7/2026'), (3, '8')"));
    // Estimate 1 uses section 10 twice and counts once. The collection is used by estimates 1 and
    // 2, so its prompt says 2 and names 7/2026. Section 10 counts 1, since the use of its
    // subsection 11 by estimate 2 is not added to it.
    sql(QStringLiteral("INSERT INTO CostLnk (ID_Cost, Number, ID_Service, ID_ServiceList) "
                       "VALUES (1, 1, 1, 10), (1, 2, 1, 10), (2, 1, 1, 11)"));
    reopen();
    // The subsection list must show row 11, so its query is opened again with section 10 as the
    // parent.
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), 10);
    dm.TbServiceLnk.open();
    struct Case
    {
        TListWindow *list;
        const char *prompt;
    };
    const Case cases[] = {
        {&windows->listService(),
         "Його використовують кошториси: 2, серед них № 7/2026.\nБажаєте видалити збірник цін - Збірник ?"},
        {&windows->listServiceLst(),
         "Його використовують кошториси: 1, серед них № 3.\nБажаєте видалити підрозділ збірника цін - Топографія ?"},
        {&windows->listServiceLnk(),
         "Його використовують кошториси: 1, серед них № 7/2026.\nБажаєте видалити розділ збірника цін - Зйомка ?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prompt);
        dialogs.messages.clear();
        // Every prompt is refused, so no case removes rows the next one needs, and both
        // ServiceList rows are still there after the loop.
        dialogs.answers = {false};
        c.list->MenuItem6->trigger();
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("confirm: ") + QString::fromUtf8(c.prompt)});
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ServiceList")).toInt(), 2);

    // Once no estimate uses it, the prompt is the usual one.
    sql(QStringLiteral("DELETE FROM CostLnk WHERE ID_ServiceList = 11"));
    dialogs.messages.clear();
    dialogs.answers = {true};
    windows->listServiceLnk().MenuItem6->trigger();
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("confirm: Бажаєте видалити розділ збірника цін - Зйомка ?")});
    // The confirmed delete takes subsection 11 and leaves section 10.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ServiceList")).toInt(), 1);
}

// The collection's date is a plain edit: a text that is no date is refused with the field's
// name and nothing is stored; a date typed as the locale writes it is stored.
TEST_F(ReferenceWindowsTest, ACollectionsDateIsTypedIntoAPlainEdit)
{
    user<TNewService>([&](TNewService &card) {
        ASSERT_TRUE(activate(card));
        // The date is the first editor to get the focus, so the test tabs on to reach the name and
        // goes back with Shift+Tab later.
        ASSERT_EQ(keyboard(), card.findChild<platform::DbEdit *>(QStringLiteral("Date")));
        press(Qt::Key_Tab);
        typeKeys(QStringLiteral("Збірник 2024"));
        // The name is filled in and just the date is missing, yet the message names both required
        // fields.
        save(card); // no date yet
        EXPECT_TRUE(card.isVisible());
        press(Qt::Key_Tab, Qt::ShiftModifier);
        // February has no 31st day. The required-field check passes this time, as the edit is not
        // empty, and the refusal comes from reading the text as a date.
        typeKeys(QStringLiteral("31.02.2024"));
        press(Qt::Key_Return);
        EXPECT_TRUE(card.isVisible());
        // The row is still pending after the refusal, and nothing has reached the table, so the
        // user can correct the date in the same card.
        EXPECT_EQ(dm.TbService.state(), Dataset::State::Insert);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Service")).toInt(), 0);
        // The refused text is still in the edit. Selecting it all lets the new date replace it
        // instead of being added to it.
        press(Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("15.03.2024"));
        press(Qt::Key_Return);
        // The card may close only after the key press has been handled, so the test lets events
        // run until it is gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !card.isVisible(); }));
    });
    user<TListService>([](TListService &l) { l.close(); });
    windows->listService().showWithMode(QStringLiteral("Edit"));
    EXPECT_EQ(dialogs.messages,
              (QStringList{QStringLiteral("error: Перед збереженням необхідно заповнити поля "
                                          "\"Дата збірника\" та \"Найменування\" !"),
                           QStringLiteral("error: Дата збірника: потрібна дата")}));
    // The date typed as 15.03.2024 is stored in ISO form, 2024-03-15.
    EXPECT_EQ(rows(QStringLiteral("SELECT Date, Name FROM Service")),
              QStringList(QStringLiteral("2024-03-15|Збірник 2024")));
}

// A name of blanks is no name: the message, and the card stays with its row unposted.
TEST_F(ReferenceWindowsTest, ACardRefusesABlankNameAndStaysOpen)
{
    user<TCardWindow>([&](TCardWindow &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Створення нового шаблона кошторису"));
        EXPECT_EQ(card.focusWidget(), card.findChild<platform::DbEdit *>(QStringLiteral("Name")));
        // Three blanks are not an empty string, so this fails unless the check trims the text. The
        // Hint stays New and the row stays in Insert, ready for a proper name.
        type(card, "Name", QStringLiteral("   "));
        save(card);
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.Hint, QStringLiteral("New"));
        EXPECT_EQ(dm.TbListService.state(), Dataset::State::Insert);
        type(card, "Name", QStringLiteral("Зйомка М 1:500"));
        save(card);
        // Saving replaces the mode word by Ok, which tells a stored card from one that was
        // cancelled.
        EXPECT_EQ(card.Hint, QStringLiteral("Ok"));
    });
    user<TListTemplate>([](TListTemplate &l) { l.close(); });
    windows->listTemplate().showWithMode(QStringLiteral("Edit"));
    EXPECT_EQ(dialogs.messages,
              QStringList(QStringLiteral("error: Перед збереженням необхідно заповнити поле \"Найменування\" !")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM ListService")).toString(), QStringLiteral("Зйомка М 1:500"));
}

// A list window widened shows longer names, and opens again as large as it was left.
TEST_F(ReferenceWindowsTest, AListWindowKeepsTheSizeItWasGivenAndWidensItsNames)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник 1')"));
    reopen();
    TListService &list = windows->listService();
    const auto names = [&] { return list.DBGrid1->columnWidth(1); };
    int before = 0;
    user<TListService>([&](TListService &l) {
        // The starting width is taken while the window is shown, because the layout is what gives
        // the column its width.
        before = names();
        l.resize(l.width() + 300, l.height() + 100);
        settle();
        l.close();
    });
    list.showWithMode(QStringLiteral("Edit"));
    // The size is read after the window has closed, and the second showing must open with exactly
    // that.
    const QSize left = list.size();
    user<TListService>([&](TListService &l) {
        EXPECT_EQ(l.size(), left);
        // The names column takes up the whole of the 300 pixels added to the window's width.
        EXPECT_GE(names(), before + 300);
        l.close();
    });
    list.showWithMode(QStringLiteral("Edit"));
}

// Typed into and closed by the title bar: the typing and the appended row are gone.
TEST_F(ReferenceWindowsTest, ACardClosedByItsTitleBarDropsTheRow)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник 1')"));
    reopen();
    TListService &list = windows->listService();
    user<TCardWindow>([&](TCardWindow &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Зміна збірника цін"));
        type(card, "Name", QStringLiteral("Змінено"));
        card.close();
        // Closing by the title bar has the same outcome as the cancel button, so callers need not
        // tell the two apart.
        EXPECT_EQ(card.Hint, QStringLiteral("Cancel"));
    });
    list.MenuItem5->trigger();
    user<TCardWindow>([&](TCardWindow &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Створення нового збірника цін"));
        type(card, "Name", QStringLiteral("Новий"));
        card.close();
    });
    list.MenuItem4->trigger();
    // One row in Browse with its old name shows both undone: the typing in the change card and the
    // row appended for the create card.
    EXPECT_EQ(dm.TbService.state(), Dataset::State::Browse);
    EXPECT_EQ(dm.TbService.recordCount(), 1);
    EXPECT_EQ(field(dm.TbService, "Name"), QStringLiteral("Збірник 1"));
    EXPECT_TRUE(dialogs.users.empty());
}

// The rate table is edited in its grid: create and change open no card, an empty table
// starts a row at once, and "Вставити" reads the clipboard.
TEST_F(ReferenceWindowsTest, TheRateTableIsEditedInItsGridAndPastesRows)
{
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) VALUES (5, 1, 1, 'Зйомка')"));
    reopen();
    TListSrvTable &list = windows->listSrvTable();
    // In other lists Return chooses the row. Here it has to save the row being typed in the grid,
    // so the choose command carries no key.
    EXPECT_EQ(list.N3->shortcut(), QKeySequence());
    QStringList items;
    for (QAction *a : list.PopupMenu1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("&Створити"), QStringLiteral("&Змінити"), QStringLiteral("&Видалити"),
                           QStringLiteral("-"), QStringLiteral("Вс&тавити"), QStringLiteral("&Обрати")}));

    user<TListSrvTable>([&](TListSrvTable &l) {
        EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Insert);
        // The empty table has already started a row. It is cancelled so that it does not end up
        // among the pasted ones.
        dm.TbSrvTable.cancel();
        // Cells are split by a bar or a line end, and a cell reads as DaysB/B. 12 has no slash and
        // gives no row, 3,5/1200 gives 3.5 and 1200, and the next two cells give a row each, so
        // three rows are stored.
        QGuiApplication::clipboard()->setText(QStringLiteral("12|3,5/1200|4/1500\r\n2/800"));
        l.N2->trigger();
        // The slash makes this a cell to read, but the part after it is empty and is no number.
        // That gives the one error message and leaves the row pending, hence the cancel after it.
        QGuiApplication::clipboard()->setText(QStringLiteral("7/"));
        l.N2->trigger();
        EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Insert);
        dm.TbSrvTable.cancel();
        // A text without any slash adds no row and brings no message.
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing to read"));
        l.N2->trigger();
        l.close();
    });
    EXPECT_EQ(list.showAsIs(), QStringLiteral("Cancel"));
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(dialogs.messages, QStringList(QStringLiteral("error: \"\" не є числом")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(DaysB || '/' || B, ' ') FROM ServiceTbl")).toString(),
              QStringLiteral("3.5/1200.0 4.0/1500.0 2.0/800.0"));

    // No user is queued for a card here. The command must return at once with the row open in the
    // grid, in Insert for create and in Edit for change.
    list.ToolButton3Click();
    EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Insert);
    dm.TbSrvTable.cancel();
    list.ToolButton26Click();
    EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Edit);
    dm.TbSrvTable.cancel();
}

// A rate row typed in is saved when Enter is pressed on it, when it is left and when the
// window closes; Escape throws a typed row away only when the user agrees.
TEST_F(ReferenceWindowsTest, ATypedRateRowIsSavedOnEnterOnLeavingAndOnClosing)
{
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) VALUES (5, 1, 1, 'Зйомка')"));
    reopen();
    // These are column positions in the grid, used for clicking, and have to follow its column
    // order.
    const int kB = 7;
    const int kDaysB = 8;
    // Reads the stored rows in key order as B/DaysB with a dash for an empty value, so a row still
    // pending in the dataset does not appear. Comparing it after each step shows when a row was
    // really written.
    const auto saved = [this] {
        return scalar(QStringLiteral("SELECT group_concat(ifnull(B, '-') || '/' || ifnull(DaysB, '-'), ' ') "
                                     "FROM (SELECT * FROM ServiceTbl ORDER BY ID_ServiceTbl)"))
            .toString();
    };
    // Types into a cell of the current row.
    const auto typeCell = [](platform::DbGrid &grid, int column, const char *text) {
        // Clicking moves the grid to that cell first, as the keys go to whatever cell is current.
        // The row is the current one, so the caller must already stand on the row it means.
        clickCell(grid, grid.currentIndex().row(), column);
        typeKeys(QString::fromLatin1(text));
    };
    QStringList seen;
    user<TListSrvTable>([&](TListSrvTable &l) {
        ASSERT_TRUE(activate(l));
        platform::DbGrid &grid = *l.DBGrid1;
        // The empty table has started a row.
        typeCell(grid, kDaysB, "4");
        // Return on the typed cell saves the row at once: the table now holds -/4.0.
        press(Qt::Key_Return);
        seen << saved();

        press(Qt::Key_Insert);
        typeCell(grid, kB, "1500");
        // Tab finishes the typing in the cell, so that the arrow pressed next moves between rows.
        press(Qt::Key_Tab);
        // Insert puts the row before the one the cursor stood on: the arrow leaves it for that one.
        press(grid.currentIndex().row() == 0 ? Qt::Key_Down : Qt::Key_Up);
        seen << saved();

        press(Qt::Key_Insert);
        typeCell(grid, kB, "800");
        // The window is closed with 800 still in the cell's editor. The typing must reach the row,
        // and the row the table, before the window goes.
        l.close();
    });
    EXPECT_EQ(windows->listSrvTable().showAsIs(), QStringLiteral("Cancel"));
    seen << saved();
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("-/4.0"), QStringLiteral("-/4.0 1500.0/-"),
                           QStringLiteral("-/4.0 1500.0/- 800.0/-")}));
    // Browse shows that closing left no row pending behind the window.
    EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Browse);

    // The first answer keeps the row and the second gives it up. Each Escape on the row asks
    // again, which makes two prompts.
    dialogs.answers = {false, true};
    user<TListSrvTable>([&](TListSrvTable &l) {
        ASSERT_TRUE(activate(l));
        press(Qt::Key_Insert);
        typeCell(*l.DBGrid1, kB, "900");
        press(Qt::Key_Tab);
        press(Qt::Key_Escape); // the cell being typed in
        press(Qt::Key_Escape); // the row: kept
        EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Insert);
        press(Qt::Key_Escape); // the row: thrown away
        EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Browse);
        l.close();
    });
    windows->listSrvTable().showAsIs();
    EXPECT_EQ(dialogs.messages,
              (QStringList{QStringLiteral("confirm: Відкинути введене в цьому рядку?"),
                           QStringLiteral("confirm: Відкинути введене в цьому рядку?")}));
    // The row with 900 never reached the table, so the stored rows are the three from before.
    EXPECT_EQ(saved(), QStringLiteral("-/4.0 1500.0/- 800.0/-"));
}

// Switching the comparison renames the first value and hides the second, which keeps its value.
TEST_F(ReferenceWindowsTest, TheNoteCardNamesItsValuesAfterTheComparison)
{
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) VALUES (5, 1, 1, 'Зйомка')"));
    // The note is stored with comparison 4, which uses both values, and with ValueTo 5. That
    // second value is the one to watch while its edit is hidden.
    sql(QStringLiteral(
        "INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, Name, ID_TypeParameter, "
        "ID_TypeCalc, ID_TypeValue, ValueFrom, ValueTo) VALUES (1, 5, 1, 'Площа до 5 га', 1, 0, 4, 1, 5)"));
    reopen();
    user<TNewSrvNote>([&](TNewSrvNote &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Зміна примітки для розділу"));
        EXPECT_EQ(card.Label8->text(), QStringLiteral("Значення (від)"));
        EXPECT_TRUE(card.Label9->isVisible());
        EXPECT_TRUE(card.DBEdit7->isVisible());
        // The first button compares with a single value, so the second label and edit must both
        // disappear and the first label must change its wording.
        card.DBRadioGroup2->button(0)->click();
        EXPECT_EQ(card.Label8->text(), QStringLiteral("Значення (дорівнює)"));
        EXPECT_FALSE(card.Label9->isVisible());
        EXPECT_FALSE(card.DBEdit7->isVisible());
        card.DBRadioGroup2->button(3)->click();
        EXPECT_EQ(card.Label8->text(), QStringLiteral("Значення (меньше)"));
        save(card);
    });
    windows->listSrvNote().ToolButton26Click();
    // The comparison is now 3, the position of the button clicked last, and ValueTo is still 5.0:
    // hiding the edit did not clear the field.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID_TypeValue || ' ' || ValueTo FROM ServiceNote")).toString(),
              QStringLiteral("3 5.0"));
}

// A kind picked through the picker reaches the parameter, and saving stores its name.
TEST_F(ReferenceWindowsTest, APickedKindIsSavedWithItsName)
{
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) VALUES (5, 1, 1, 'Зйомка')"));
    sql(QStringLiteral("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES (1, 'Масштаб', 5), (2, "
                       "'Категорія', 4)"));
    reopen();
    user<TNewSrvParam>([&](TNewSrvParam &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Створення нового параметра для розділу"));
        type(card, "Number", QStringLiteral("1"));
        // The number is typed and the kind is missing, but the message names both required fields.
        // The card stays open and the same session goes on.
        save(card); // no kind yet
        // The parameter list's user already waits in the queue by the time this runs. The `true`
        // lets the kinds' window come before it, as that window opens while the card is still up.
        user<TListTypeParameter>(
            [&](TListTypeParameter &kinds) {
                EXPECT_EQ(kinds.Hint, QStringLiteral("Select"));
                dm.TbTypeParameter.locate(QStringLiteral("Name"), QStringLiteral("Масштаб"));
                doubleClick(kinds);
            },
            true);
        // The click returns once the kinds' window has closed, so the picked name can be checked
        // straight after it.
        card.kind->SpeedButton3->click();
        EXPECT_EQ(card.kind->shownName(), QStringLiteral("Масштаб"));
        // The kind's own row holds format 5, while the parameter is given 4 here. The stored 4
        // shows that the parameter keeps its own choice.
        card.findChild<platform::DbRadioGroup *>(QStringLiteral("ID_TypeValue"))->button(4)->click();
        save(card);
    });
    user<TListSrvParam>([&](TListSrvParam &list) {
        EXPECT_EQ(list.DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("Масштаб"));
        list.close();
    });
    windows->listSrvParam().showWithMode(QStringLiteral("Edit"));
    EXPECT_EQ(dialogs.messages,
              QStringList(QStringLiteral(
                  "error: Перед збереженням необхідно заповнити поля \"Номер\" та \"Вид параметру\" !")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID_TypeParameter || ' ' || Name || ' ' || ID_TypeValue FROM ServiceParam"))
                  .toString(),
              QStringLiteral("1 Масштаб 4"));
}

// The formats stand in the users' order; the twelfth is code 13 and the thirteenth code 11.
// "дробне" is code 0, as is a kind saved with no format chosen: only the name is asked for.
TEST_F(ReferenceWindowsTest, TheKindCardStoresTheFormatsCodes)
{
    // A case pairs the position of a format's button with the code stored for it, as the two part
    // ways towards the end: position 11 is code 13, 12 is code 11 and 13 is code 12.
    struct Case
    {
        int item; // -1: no format chosen
        const char *name;
        int code;
    };
    const Case cases[] = {{0, "дробне", 0},           {-1, "Без формату", 0},  {10, "площа, тис.га", 10},
                          {11, "площа, млн.га", 13},  {12, "периметр, м", 11}, {13, "периметр, км", 12},
                          {15, "кількість точок", 15}};
    // A blank name is tried first and cancelled. The loop then starts from a clean list of
    // messages, and an empty list at its end means that no case was refused.
    user<TNewTypeParameter>([&](TNewTypeParameter &card) {
        ASSERT_TRUE(activate(card));
        typeKeys(QStringLiteral("   "));
        save(card);
        EXPECT_TRUE(card.isVisible());
        cancel(card);
    });
    windows->listTypeParameter().ToolButton3Click();
    EXPECT_EQ(dialogs.messages,
              QStringList(QStringLiteral("error: Перед збереженням необхідно заповнити поле \"Найменування\" !")));
    dialogs.messages.clear();
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        user<TNewTypeParameter>([&](TNewTypeParameter &card) {
            EXPECT_EQ(card.DBRadioGroup1->count(), 16);
            ASSERT_TRUE(activate(card));
            ASSERT_EQ(keyboard(), card.findChild<platform::DbEdit *>(QStringLiteral("Name")));
            typeKeys(name);
            // With -1 no button is clicked, and saving must still work, because the format is not
            // a required field.
            if (c.item >= 0) {
                EXPECT_EQ(card.DBRadioGroup1->button(c.item)->text(), name);
                card.DBRadioGroup1->button(c.item)->click();
            }
            save(card);
            EXPECT_FALSE(card.isVisible()) << c.name;
        });
        // Returns after the card has closed, so the row can be read right away.
        windows->listTypeParameter().ToolButton3Click();
        // The row is written; an empty format reads as 0, as every empty number does.
        EXPECT_EQ(rows(QStringLiteral("SELECT ifnull(ID_TypeValue, 0) FROM TypeParameter WHERE Name = '%1'").arg(name)),
                  QStringList(QString::number(c.code)))
            << c.name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

// A new line starts in collection 1 with its rows to pick from; a blank name takes the
// target's and the type always comes from the target while it exists.
TEST_F(ReferenceWindowsTest, ATemplateLineTakesItsTargetsNameAndType)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник 1'), (2, 'Збірник 2')"));
    // The rows are entered out of order on purpose. The card shows sections by number, each
    // followed by its subsections: 11 has number 1, then its child 12, then 10 with number 2. Row
    // 20 belongs to collection 2 and does not appear.
    sql(QStringLiteral(
        "INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, ID_ServiceType, Number, Small, Name) "
        "VALUES (10, 1, NULL, 0, 2, 'б', 'Розділ Б'), (11, 1, NULL, 0, 1, 'а', 'Розділ А'), "
        "(12, 1, 11, 1, 1, 'а', 'Відсоток'), (20, 2, NULL, 0, 1, 'а', 'Інший')"));
    sql(QStringLiteral("INSERT INTO ListService (Name) VALUES ('Шаблон')"));
    reopen();
    user<TNewTemplateLst>([&](TNewTemplateLst &card) {
        Dataset &line = dm.TbListServiceLnk;
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Створення нового параметра для шаблону"));
        EXPECT_EQ(card.size(), QSize(784, 501));
        EXPECT_EQ(field(line, "ID_Service"), QStringLiteral("1"));
        QStringList rows;
        for (int i = 0; i < card.DBLookupListBox1->model()->rowCount(); ++i)
            rows << card.DBLookupListBox1->model()->index(i, 0).data().toString();
        EXPECT_EQ(rows,
                  (QStringList{QStringLiteral("Розділ А"), QStringLiteral("Відсоток"), QStringLiteral("Розділ Б")}));
        save(card); // no target yet
        // The target is set on the line's field directly in place of a click in the list box. Row
        // 12 has type 1 while the others have 0, so a stored 1 can be traced to it.
        line.fieldByName(QStringLiteral("ID_ServiceList")).setValue(12);
        // Two blanks count as no name, so saving puts in the target's, 'Відсоток'.
        type(card, "Name", QStringLiteral("  "));
        save(card);
    });
    user<TListTemplateLst>([](TListTemplateLst &l) { l.close(); });
    windows->listTemplateLst().showWithMode(QStringLiteral("Edit"));
    EXPECT_EQ(
        dialogs.messages,
        QStringList(QStringLiteral("error: Перед збереженням необхідно заповнити поля \"Збірник\" та \"Параметр\" !")));
    // The query that fills the card's list must be closed again once the card is done.
    EXPECT_FALSE(dm.TbServiceList.isActive());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name || ' ' || ID_ServiceType FROM ListServiceLnk")).toString(),
              QStringLiteral("Відсоток 1"));

    // The target is gone from the collection: the line keeps its type and still saves.
    sql(QStringLiteral("DELETE FROM ServiceList WHERE ID_ServiceList = 12"));
    user<TNewTemplateLst>([&](TNewTemplateLst &card) {
        type(card, "Name", QStringLiteral("Свій текст"));
        save(card);
    });
    windows->listTemplateLst().ToolButton26Click();
    // There is no target row left to take the type from, so the 1 stored earlier must survive the
    // save, together with the new name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name || ' ' || ID_ServiceType FROM ListServiceLnk")).toString(),
              QStringLiteral("Свій текст 1"));
    EXPECT_TRUE(dialogs.users.empty());
}

// The walk from the main menu: an empty level opens its card at once, closing a subsection
// level without a choice brings back the section list, and level 3 goes back to level 2.
TEST_F(ReferenceWindowsTest, TheCollectionWalkGoesDownAndBackUp)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник 1')"));
    reopen();
    QStringList seen;
    // The title and the mode word are noted before the action, because choosing or closing changes
    // the word.
    const auto choose = [&](TListWindow &l) {
        seen << l.windowTitle() + QStringLiteral(" ") + l.Hint;
        doubleClick(l);
    };
    const auto leave = [&](TListWindow &l) {
        seen << l.windowTitle() + QStringLiteral(" ") + l.Hint;
        l.close();
    };
    const auto newCard = [&](const QString &name) {
        // The name is captured by value: this code runs much later, during run(), when the
        // parameter of newCard is gone.
        user<TCardWindow>([&, name](TCardWindow &card) {
            seen << card.windowTitle();
            type(card, "Name", name);
            save(card);
        });
    };
    // From here to run() the calls only fill the queue. Choosing a row opens the level below, and
    // a level without rows shows its card before its list, so every newCard stands ahead of the
    // list it fills.
    user<TListService>(choose);
    newCard(QStringLiteral("Розділ 1")); // the collection has no sections
    user<TListServiceLst>(choose);
    newCard(QStringLiteral("Підрозділ 1")); // nor the section subsections
    user<TListServiceLnk>([&](TListWindow &l) {
        expectEveryToolHasAPicture(l); // the list with the most tools
        choose(l);
    }); // level 1
    newCard(QStringLiteral("Рівень 2"));
    user<TListServiceLnk>(choose); // level 2
    newCard(QStringLiteral("Рівень 3"));
    // Four closings lead back out: level 3 to level 2, level 2 to the sections, the sections to
    // the collections, and the collections to the main window.
    user<TListServiceLnk>(leave); // level 3
    user<TListServiceLnk>(leave); // level 2 again
    user<TListServiceLst>(leave);
    user<TListService>(leave);
    run("nListServiceClick");
    EXPECT_TRUE(dialogs.users.empty());
    // Lists reached on the way back are again in Select mode, so the user could choose another row
    // there and go down once more.
    EXPECT_EQ(seen,
              (QStringList{
                  QStringLiteral("Список збірників цін Select"),
                  QStringLiteral("Створення разділу в збірнику цін"),
                  QStringLiteral("Список розділів збірника цін Select"),
                  QStringLiteral("Создание раздела в сборнике цен"),
                  QStringLiteral("Список підрозділів збірника цін Select"),
                  QStringLiteral("Создание раздела в сборнике цен"),
                  QStringLiteral("Список підрозділів збірника цін Select"),
                  QStringLiteral("Создание раздела в сборнике цен"),
                  QStringLiteral("Список підрозділів збірника цін Select"),
                  QStringLiteral("Список підрозділів збірника цін Select"),
                  QStringLiteral("Список розділів збірника цін Select"),
                  QStringLiteral("Список збірників цін Select"),
              }));
    // Each new row hangs under the one chosen before it.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT group_concat(Name || '<' || ifnull(ID_ServiceLnk, '-') || ':' || ID_Service || ':' "
                   "|| ifnull(ID_ServiceType, ''), ' ') FROM (SELECT * FROM ServiceList ORDER BY ID_ServiceList)"))
            .toString(),
        QStringLiteral("Розділ 1<-:1: Підрозділ 1<1:1:0 Рівень 2<2:1:0 Рівень 3<3:1:0"));
}

// Closing subsection level 1 without a choice goes back to the section list, not further.
TEST_F(ReferenceWindowsTest, TheWalksCancelAtLevelOneReturnsToTheSections)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник 1')"));
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Name) "
                       "VALUES (1, 1, NULL, 'Розділ'), (2, 1, 1, 'Підрозділ')"));
    reopen();
    QStringList seen;
    const auto note = [&](TListWindow &l) { seen << l.windowTitle(); };
    // The way down uses the tool bar button and then the popup command, where the walk above used
    // double clicks. All of them must lead on in the same way.
    user<TListService>([&](TListService &l) {
        note(l);
        l.ToolButton2Click();
    });
    user<TListServiceLst>([&](TListServiceLst &l) {
        note(l);
        l.N3->trigger();
    });
    user<TListServiceLnk>([&](TListServiceLnk &l) {
        note(l);
        // A rejected dialog, as by Escape, has to act like one that was closed.
        l.reject();
    });
    user<TListServiceLst>([&](TListServiceLst &l) {
        note(l);
        l.close();
    });
    user<TListService>([&](TListService &l) {
        note(l);
        l.close();
    });
    run("nListServiceClick");
    EXPECT_TRUE(dialogs.users.empty());
    // Five titles in this order show a single step back for each cancel: from the subsections to
    // the sections, then to the collections, and then out.
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Список збірників цін"), QStringLiteral("Список розділів збірника цін"),
                           QStringLiteral("Список підрозділів збірника цін"),
                           QStringLiteral("Список розділів збірника цін"), QStringLiteral("Список збірників цін")}));
}

// A chosen template opens its lines in select mode; closing them shows the templates again.
TEST_F(ReferenceWindowsTest, TemplatesOpenTheirLinesAndComeBack)
{
    sql(QStringLiteral("INSERT INTO ListService (Name) VALUES ('Шаблон')"));
    sql(QStringLiteral("INSERT INTO ListServiceLnk (ID_ListService, Number, ID_Service, ID_ServiceList, Name) "
                       "VALUES (1, 1, 1, 1, 'Рядок')"));
    reopen();
    QStringList seen;
    user<TListTemplate>([&](TListTemplate &l) {
        seen << l.Hint;
        doubleClick(l);
    });
    user<TListTemplateLst>([&](TListTemplateLst &l) {
        seen << l.Hint;
        // Choosing a line leads nowhere further in this walk: the templates come back just as they
        // do after a plain close.
        doubleClick(l);
    });
    user<TListTemplate>([&](TListTemplate &l) {
        seen << l.Hint;
        l.close();
    });
    run("nListTemplateClick");
    EXPECT_TRUE(dialogs.users.empty());
    // The third word shows that the templates are put back into Select mode on return and do not
    // keep the Ok from the first choice.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Select"), QStringLiteral("Select"), QStringLiteral("Select")}));
}

// "Зберегти" posts what a closed grid left typed, re-reads everything and opens the
// subsection query again at its first row, keeping its parent.
TEST_F(ReferenceWindowsTest, SavePostsWhatWasLeftAndRereads)
{
    sql(QStringLiteral("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник 1')"));
    sql(QStringLiteral("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number, Name) "
                       "VALUES (1, 1, NULL, 1, 'Розділ'), (2, 1, 1, 1, 'Перший'), (3, 1, 1, 2, 'Другий')"));
    reopen();
    // The cursor is put on subsection 3, so that the rate row appended next belongs to it and not
    // to the first one.
    dm.TbServiceLnk.last();
    dm.TbSrvTable.append();
    dm.TbSrvTable.fieldByName(QStringLiteral("B")).setValue(1200);
    // The change bypasses the dataset, so the new name can be seen there only if the command reads
    // the table again.
    sql(QStringLiteral("UPDATE Service SET Name = 'Змінений поза вікном'"));

    windows->listServiceLnk().ToolButton10Click();
    EXPECT_EQ(dm.TbSrvTable.state(), Dataset::State::Browse);
    // The row was posted under subsection 3, so it was written before the query was opened again
    // and the cursor moved to the first row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID_ServiceList || ' ' || B FROM ServiceTbl")).toString(),
              QStringLiteral("3 1200.0"));
    EXPECT_EQ(field(dm.TbService, "Name"), QStringLiteral("Змінений поза вікном"));
    // The parent is still 1, so the user stays at the same level. Only the position goes back, to
    // 'Перший'.
    EXPECT_EQ(dm.TbServiceLnk.paramValue(QStringLiteral("idServiceList")).toInt(), 1);
    EXPECT_EQ(field(dm.TbServiceLnk, "Name"), QStringLiteral("Перший"));
}

// A title stands centred where its column is centred, or where its whole grid has centred titles
// (the register and the rate table); elsewhere it stands to the left.
TEST_F(ReferenceWindowsTest, ColumnTitlesStandCentredOnlyWhereTheyShould)
{
    const auto titles = [](const QAbstractItemView &grid) {
        QString placed;
        for (int column = 0; column < grid.model()->columnCount(); ++column) {
            // A header without an alignment of its own gives 0 here and so counts as left.
            const int align = grid.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
            placed += (align & Qt::AlignHCenter) ? QLatin1Char('C') : QLatin1Char('L');
        }
        return placed;
    };
    // One letter stands for each column, so a wrong count of columns fails the comparison as well.
    EXPECT_EQ(titles(*main->DBGridCost), QStringLiteral("CCCCCC"));
    EXPECT_EQ(titles(*main->DBGridCostLnk), QStringLiteral("LL"));
    EXPECT_EQ(titles(*main->DBGridCostValue), QStringLiteral("LLLLLLLLLL"));
    EXPECT_EQ(titles(*windows->listSrvTable().DBGrid1), QStringLiteral("CCCCCCCCC"));
    EXPECT_EQ(titles(*windows->listTypeParameter().DBGrid1), QStringLiteral("CL"));
    EXPECT_EQ(titles(*windows->listSrvNote().DBGrid1), QStringLiteral("CLLLLL"));
    EXPECT_EQ(titles(*windows->listService().DBGrid1), QStringLiteral("CL"));
}

// The kinds' list and the rate table open wide enough for every column at its width: none is
// scrolled out of view, even after a click on the widest.
TEST_F(ReferenceWindowsTest, AListOpensWideEnoughForItsColumns)
{
    // The kinds' list needs a row: without one it would open a card first, and there would be no
    // cell in row 0 to click.
    sql(QStringLiteral("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES (1, 'Масштаб', 5)"));
    reopen();
    for (TListWindow *list :
         std::initializer_list<TListWindow *>{&windows->listTypeParameter(), &windows->listSrvTable()}) {
        // The user is queued for the common base type, so one piece of code serves both lists.
        user<TListWindow>([&](TListWindow &l) {
            settle();
            // Clicking a cell makes the grid scroll it into view if it is cut off, so the last
            // column is the one that would give a narrow window away.
            clickCell(*l.DBGrid1, 0, l.DBGrid1->model()->columnCount() - 1);
            // A scroll range of 0 means that all columns fit, and a first column still at position
            // 0 confirms that the click moved nothing.
            EXPECT_EQ(l.DBGrid1->horizontalScrollBar()->maximum(), 0) << l.windowTitle().toStdString();
            EXPECT_EQ(l.DBGrid1->columnViewportPosition(0), 0) << l.windowTitle().toStdString();
            l.close();
        });
        list->showWithMode(QStringLiteral("Edit"));
    }
}
