/*
 * Drives the data-bound widgets with real key presses and clicks and checks three places after
 * them: the widget, the dataset and the stored row. Widgets bound to one DataSource share its
 * dataset's current row and edit state, so typing in one starts an edit that another may cancel or
 * that a move posts. Edits, radio groups and lookups are tested for refused and read-only values
 * as well as for normal ones. The later tests cover the command table, remembered window geometry
 * and the help viewer, which need no database.
 */
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/widgets/CommandTable.h"
#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookup.h"
#include "platform/widgets/DbRadioGroup.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/ModeForm.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Typing.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <functional>

using namespace platform;

namespace {

// Parents Alpha, Beta, Gamma (keys 1, 2, 3, shown in name order); children in key order:
// (no parent, number 5), (parent 2, number 1), (parent 3, number 7), (parent 9, no number).
class Widgets : public ::testing::Test, protected DbFixture
{
protected:
    Widgets()
        : parents(*db, QStringLiteral("TbParent"), QStringLiteral("parent.DB"), QStringLiteral("Name"))
        , parentSource(QStringLiteral("DbParent"), parents)
        , children(*db, QStringLiteral("TbChild"), QStringLiteral("Child.db"), QStringLiteral("ID_Parent;Number"))
        , childSource(QStringLiteral("DbChild"), children)
    {
        parents.open();
        // Added in alphabetical order, so the keys 1 to 3 agree with rows 0 to 2 until a test
        // renames something.
        for (const char *name : {"Alpha", "Beta", "Gamma"}) {
            parents.append();
            set(parents, "Name", QString::fromLatin1(name));
            parents.post();
        }
        parents.first();
        children.open();
        // Covers the cases a bound widget meets: no key, two keys that exist, and key 9, which no
        // parent has.
        for (auto [parent, number] : {std::pair{QVariant(), QVariant(5)},
                                      {QVariant(2), QVariant(1)},
                                      {QVariant(3), QVariant(7)},
                                      {QVariant(9), QVariant()}}) {
            children.append();
            set(children, "ID_Parent", parent);
            set(children, "Number", number);
            children.post();
        }
        children.first();
    }

    static void set(Dataset &d, const char *field, const QVariant &value)
    {
        d.fieldByName(QString::fromLatin1(field)).setValue(value);
    }
    static QVariant get(Dataset &d, const char *field) { return d.fieldByName(QString::fromLatin1(field)).value(); }
    // Asks the table by SQL, so an edit that hasn't been posted doesn't show.
    QString storedName(int id)
    {
        return scalar(QStringLiteral("SELECT Name FROM Parent WHERE ID_Parent = %1").arg(id)).toString();
    }

    // Selects the whole text and types over it with key events, so the widget's own handling of
    // typing runs; setting the text directly could bypass it.
    static void typeOver(QWidget *edit, const QString &text)
    {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    // Whatever isn't a line edit is cast to a plain text edit unchecked, so only these two kinds
    // may be passed.
    static QString textOf(QWidget *edit)
    {
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            return line->text();
        return static_cast<QPlainTextEdit *>(edit)->toPlainText();
    }

    ScriptedDialogs dialogs;
    // Each source is built on the table declared before it, so this order of members has to stay.
    Table parents;
    DataSource parentSource;
    Table children;
    DataSource childSource;
};

// The one-line edit and the memo are bound alike; each case runs on both.
const std::vector<std::pair<const char *, std::function<QWidget *(DataSource &, const QString &)>>> editKinds = {
    {"DbEdit", [](DataSource &s, const QString &f) -> QWidget * { return new DbEdit(s, f); }},
    {"DbMemo", [](DataSource &s, const QString &f) -> QWidget * { return new DbMemo(s, f); }},
};

} // namespace

TEST_F(Widgets, TypingThenMovingOnWritesWhatWasTyped)
{
    for (const auto &[kind, make] : editKinds) {
        SCOPED_TRACE(kind);
        parents.first();
        // The key is kept because the post sorts the renamed row away. The second pass therefore
        // starts on Beta, as Alpha has become OmDbEdit.
        const int id = get(parents, "ID_Parent").toInt();
        std::unique_ptr<QWidget> edit(make(parentSource, QStringLiteral("Name")));
        typeOver(edit.get(), QStringLiteral("Om") + QString::fromLatin1(kind));
        EXPECT_TRUE(parents.isEditing());
        // Typing opens the edit but leaves the field alone: the text stays in the widget until
        // something asks for it.
        EXPECT_TRUE(get(parents, "Name").toString() != textOf(edit.get())) << "written before the row is left";

        // Leaving the row collects the widget's text, posts it and then loads the new row.
        parents.moveTo(1);
        EXPECT_EQ(storedName(id), QStringLiteral("Om") + QString::fromLatin1(kind));
        EXPECT_FALSE(parents.isEditing());
        EXPECT_EQ(textOf(edit.get()), get(parents, "Name").toString()) << "shows the row moved to";
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

TEST_F(Widgets, EscapeInTheGridDropsWhatWasTyped)
{
    DbGrid grid(parentSource, {{QStringLiteral("Name"), {}}});
    for (const auto &[kind, make] : editKinds) {
        SCOPED_TRACE(kind);
        std::unique_ptr<QWidget> edit(make(parentSource, QStringLiteral("Name")));
        typeOver(edit.get(), QStringLiteral("Omega"));
        ASSERT_TRUE(parents.isEditing());

        // The key goes to the grid, not to the edit, so the cancel reaches the edit only through
        // the shared source.
        QTest::keyClick(&grid, Qt::Key_Escape);
        EXPECT_FALSE(parents.isEditing());
        EXPECT_EQ(textOf(edit.get()), QStringLiteral("Alpha"));
        // Nothing typed is left over to be written by the next edit of the row.
        parents.edit();
        // An edit posted without typing: text still pending in the widget would be written here
        // and would change Alpha.
        parents.post();
        EXPECT_EQ(storedName(1), QStringLiteral("Alpha"));
    }
}

TEST_F(Widgets, ARefusedValueIsReportedAndKeptForMending)
{
    DbEdit edit(parentSource, QStringLiteral("Name"));
    const QString tooLong = QStringLiteral("Longer than ten");
    typeOver(&edit, tooLong);
    // Return hands the text to the field. It has 15 characters and is refused, so it stays in the
    // edit and the row stays open for another try.
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: "))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(edit.text(), tooLong);
    EXPECT_TRUE(parents.isEditing());

    // Mended, it goes in.
    typeOver(&edit, QStringLiteral("Mended"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(get(parents, "Name").toString(), QStringLiteral("Mended"));
    // Still the one message from the first attempt; the good value raised none.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(Widgets, ARefusedValueStopsTheMoveThatWouldLoseIt)
{
    DbGrid grid(parentSource, {{QStringLiteral("Name"), {}}});
    for (const auto &[kind, make] : editKinds) {
        SCOPED_TRACE(kind);
        // Cleared on each pass, so the count below is for this kind of edit alone.
        dialogs.messages.clear();
        parents.first();
        std::unique_ptr<QWidget> edit(make(parentSource, QStringLiteral("Name")));
        const QString tooLong = QStringLiteral("Longer than ten");
        typeOver(edit.get(), tooLong);

        // The move has to post the row first. As the post is refused, dataset and grid both stay
        // on row 0, and the refusal is reported once, not once by each of them.
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u'\n').toStdString();
        EXPECT_EQ(parents.recNo(), 0);
        EXPECT_EQ(grid.currentIndex().row(), 0);
        EXPECT_TRUE(parents.isEditing());
        EXPECT_EQ(textOf(edit.get()), tooLong);
        // Drops the refused text, or the next pass would begin with a row that can't be left.
        parents.cancel();
    }
}

TEST_F(Widgets, TheGridAndTheDatasetFollowEachOther)
{
    DbGrid grid(parentSource, {{QStringLiteral("Name"), {}}});
    grid.show();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // The cursor is driven from both sides: first the dataset moves and the grid follows, then a
    // key and a new current index in the grid move the dataset.
    parents.moveTo(2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(parents.recNo(), 1);
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(get(parents, "Name").toString(), QStringLiteral("Alpha"));

    // A post that sorts the row elsewhere takes the grid's cursor along.
    parents.edit();
    set(parents, "Name", QStringLiteral("Zeta"));
    // Alpha has become Zeta, so the order is now Beta, Gamma, Zeta and the row goes from 0 to 2.
    parents.post();
    EXPECT_EQ(parents.recNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.currentIndex().data().toString(), QStringLiteral("Zeta"));

    // A new row cancelled gives the cursor back to a row that exists.
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(parents.state(), Dataset::State::Insert);
    EXPECT_EQ(grid.currentIndex().row(), parents.recNo());
    QTest::keyClick(&grid, Qt::Key_Escape);
    // The cancelled row is gone, and the grid must not keep pointing at it.
    EXPECT_EQ(parents.rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), parents.recNo());
    EXPECT_EQ(grid.currentIndex().data().toString(), get(parents, "Name").toString());
}

TEST_F(Widgets, CtrlDeleteAsksFirst)
{
    // The refusal comes first, since a confirmed delete would leave no Alpha for the second pass.
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        dialogs.messages.clear();
        dialogs.answers = {answer};
        DbGrid grid(parentSource, {{QStringLiteral("Name"), {}}});
        parents.first();
        const int before = parents.recordCount();
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("confirm: Видалити запис?")});
        // The dataset's count and the table's are checked separately, so a row removed only from
        // view would be noticed.
        EXPECT_EQ(parents.recordCount(), before - (answer ? 1 : 0));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Parent WHERE Name = 'Alpha'")).toInt(), answer ? 0 : 1);
    }
}

TEST_F(Widgets, TheGridsModelKeepsItsContractThroughEveryChange)
{
    DbGrid grid(parentSource, {{QStringLiteral("Name"), {}}, {QStringLiteral("Area"), {}}});
    // The tester watches the model's signals and aborts at the first broken rule, so the sequence
    // of changes below is itself the test and needs few checks of its own.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    parents.append();
    parents.cancel();
    parents.insert();
    set(parents, "Name", QStringLiteral("Delta"));
    parents.post(); // sorted into place
    parents.first();
    parents.edit();
    set(parents, "Name", QStringLiteral("Zeta"));
    parents.post();
    // Writes through the model into the second column, Area; the delete follows with no post in
    // between.
    EXPECT_TRUE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("2")));
    parents.deleteRecord();
    // Filtering, refreshing and closing change many rows at once, which the model has to announce
    // just as exactly as a single insert.
    parents.setFilter(QStringLiteral("Name = 'Gamma'"));
    parents.setFiltered(true);
    parents.setFiltered(false);
    parents.refresh();
    parents.close();
    parents.open();
    // Three parents, Delta added and one row deleted.
    EXPECT_EQ(grid.model()->rowCount(), 3);
}

TEST_F(Widgets, TheRadioGroupShowsTheCurrentRowsValue)
{
    const QStringList items{QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в"), QStringLiteral("г")};
    struct Case
    {
        QList<int> values;
        std::vector<int> checked; // per child row
    };
    // With no values given, an item's position is its value: 5 and 7 lie beyond the four items and
    // 1 is item 1. With the values 0, 1, 5, 2 the number 5 belongs to item 2, and 7 still to none.
    // An empty field checks nothing, which reads as -1.
    for (const Case &c : {Case{{}, {-1, 1, -1, -1}}, Case{{0, 1, 5, 2}, {2, 1, -1, -1}}}) {
        SCOPED_TRACE(c.values.size());
        DbRadioGroup group(childSource, QStringLiteral("Number"), QStringLiteral("Число"), items, c.values);
        std::vector<int> shown;
        for (int row = 0; row < children.rowCount(); ++row) {
            children.moveTo(row);
            shown.push_back(group.checkedItem());
            // The buttons themselves are compared too: one is checked, or none when the group
            // reports -1.
            for (int i = 0; i < group.count(); ++i)
                EXPECT_EQ(group.button(i)->isChecked(), i == shown.back());
        }
        EXPECT_EQ(shown, c.checked);

        // A closed dataset has no value to show; reopened, it stands on its first row again.
        children.close();
        EXPECT_EQ(group.checkedItem(), -1);
        children.open();
        EXPECT_EQ(group.checkedItem(), c.checked[0]);
    }
}

TEST_F(Widgets, ChoosingARadioButtonWritesItsValue)
{
    const QStringList items{QStringLiteral("нуль"), QStringLiteral("п'ять"), QStringLiteral("один")};
    DbRadioGroup group(childSource, QStringLiteral("Number"), QStringLiteral("Число"), items, {0, 5, 1});
    children.moveTo(3); // no number yet
    ASSERT_EQ(group.checkedItem(), -1);

    // The click opens the edit and writes 5, the value of item 1, not its position.
    group.button(1)->click();
    EXPECT_TRUE(children.isEditing());
    EXPECT_EQ(get(children, "Number"), QVariant(5));
    children.cancel();
    EXPECT_EQ(group.checkedItem(), -1) << "a cancelled choice is unchecked again";

    // Two clicks within one edit: the later one replaces the first before anything is posted.
    group.button(1)->click();
    group.button(2)->click();
    EXPECT_EQ(group.checkedItem(), 2);
    EXPECT_EQ(get(children, "Number"), QVariant(1));
    children.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Number FROM Child WHERE ID_Parent = 9")).toInt(), 1);

    // A field that cannot be written keeps its button.
    children.setReadOnlyField(QStringLiteral("Number"));
    // A radio button checks itself when clicked, so the group has to put the check back where the
    // field's value is.
    group.button(0)->click();
    EXPECT_EQ(group.checkedItem(), 2);
    EXPECT_EQ(get(children, "Number"), QVariant(1));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

TEST_F(Widgets, ARadioChoiceTheDatasetRefusesIsReported)
{
    Query query(*db, QStringLiteral("Q"));
    query.setSql(QStringLiteral("SELECT * FROM Child ORDER BY ID_Parent"));
    query.open();
    DataSource source(QStringLiteral("DbQ"), query);
    // Without a value list the positions count as values, so row 1, whose number is 1, checks item
    // 1.
    DbRadioGroup group(source, QStringLiteral("Number"), {}, {QStringLiteral("0"), QStringLiteral("1")});
    query.moveTo(1);
    ASSERT_EQ(group.checkedItem(), 1);

    // The query's rows can't be edited. The choice is reported once and undone, and the query
    // isn't left in an edit.
    group.button(0)->click();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(group.checkedItem(), 1);
    EXPECT_FALSE(query.isEditing());
}

namespace {

// The drop-down and the open list are bound alike; each case runs on both. `shown` is the
// text of the chosen row, empty for none.
struct LookupView
{
    // The two functions below hold a plain pointer to this widget, so they mustn't be called after
    // it is gone.
    std::unique_ptr<QWidget> widget;
    std::function<QString()> shown;
    std::function<int()> count;
};

// The first source is the bound row, the second the list to choose from. Any kind other than the
// combo's name gives the open list.
LookupView makeLookup(const std::string &kind, DataSource &s, DataSource &list)
{
    if (kind == "DbLookupCombo") {
        auto *c = new DbLookupCombo(s, QStringLiteral("ID_Parent"), list, QStringLiteral("ID_Parent"),
                                    QStringLiteral("Name"));
        // An index below zero means no row is chosen, whatever text the box might still report.
        return LookupView{std::unique_ptr<QWidget>(c),
                          [c] { return c->currentIndex() < 0 ? QString() : c->currentText(); },
                          [c] { return c->count(); }};
    }
    auto *l =
        new DbLookupList(s, QStringLiteral("ID_Parent"), list, QStringLiteral("ID_Parent"), QStringLiteral("Name"));
    return LookupView{std::unique_ptr<QWidget>(l),
                      [l] {
                          // The list keeps a selection and a cursor, which could drift apart; each
                          // reading checks that they agree and that at most one row is selected.
                          const QModelIndexList chosen = l->selectionModel()->selectedIndexes();
                          EXPECT_LE(chosen.size(), 1);
                          const QString text = chosen.isEmpty() ? QString() : chosen[0].data().toString();
                          EXPECT_EQ(text, l->currentIndex().data().toString()) << "selection and cursor differ";
                          return text;
                      },
                      [l] { return l->model()->rowCount(); }};
}

class Lookup : public Widgets, public ::testing::WithParamInterface<std::string>
{
protected:
    LookupView view()
    {
        LookupView v = makeLookup(GetParam(), childSource, parentSource);
        v.widget->show();
        return v;
    }
    // A key, and the events it leaves for later.
    static void press(QWidget *widget, Qt::Key key)
    {
        QTest::keyClick(widget, key);
        // Work that the widget posts to the event loop is finished here, so the checks after a key
        // see its final state.
        QCoreApplication::processEvents();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, Lookup, ::testing::Values("DbLookupCombo", "DbLookupList"),
                         [](const auto &info) { return info.param; });

TEST_P(Lookup, ShowsTheNameOfTheKeyWithoutMovingTheList)
{
    // The list's own cursor is set to the last row, to show that looking up names doesn't move it.
    parents.moveTo(2);
    LookupView v = view();
    QStringList shown;
    for (int row = 0; row < children.rowCount(); ++row) {
        children.moveTo(row);
        shown << v.shown();
    }
    // The row without a key and the one with key 9 show nothing, and neither may be given some
    // other name.
    EXPECT_EQ(shown, (QStringList{{}, QStringLiteral("Beta"), QStringLiteral("Gamma"), {}}));
    EXPECT_EQ(v.count(), 3);
    EXPECT_EQ(parents.recNo(), 2);
    EXPECT_FALSE(children.isEditing());
}

TEST_P(Lookup, ChoosingWritesTheKey)
{
    children.moveTo(1); // Beta
    LookupView v = view();

    // One step down from Beta chooses Gamma, so the bound field gets key 3, while the parents' own
    // cursor stays where it was.
    press(v.widget.get(), Qt::Key_Down);
    EXPECT_TRUE(children.isEditing());
    EXPECT_EQ(get(children, "ID_Parent"), QVariant(3));
    EXPECT_EQ(v.shown(), QStringLiteral("Gamma"));
    EXPECT_EQ(parents.recNo(), 0) << "choosing moved the list's cursor";
    children.cancel();
    EXPECT_EQ(v.shown(), QStringLiteral("Beta"));

    children.setReadOnlyField(QStringLiteral("ID_Parent"));
    // The key would choose Alpha. As the field is read-only, the view returns to Beta without a
    // message.
    press(v.widget.get(), Qt::Key_Up);
    EXPECT_EQ(get(children, "ID_Parent"), QVariant(2));
    EXPECT_EQ(v.shown(), QStringLiteral("Beta")) << "a field that cannot be written keeps its row";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
}

TEST_P(Lookup, FollowsItsList)
{
    children.moveTo(1); // parent 2
    LookupView v = view();
    // Finds the row by name and renames it. The post may sort it elsewhere, so callers can't rely
    // on its position.
    const auto rename = [&](const QString &from, const QString &to) {
        ASSERT_TRUE(parents.locate(QStringLiteral("Name"), from));
        parents.edit();
        set(parents, "Name", to);
        parents.post();
    };

    // The key remains 2 while name and position both change, so the view must find its row by key
    // and not by number.
    rename(QStringLiteral("Beta"), QStringLiteral("Zeta")); // sorted last
    EXPECT_EQ(v.shown(), QStringLiteral("Zeta"));
    parents.first();
    parents.insert(); // a row comes in before the chosen one
    // The new row counts before it is posted.
    EXPECT_EQ(v.count(), 4);
    EXPECT_EQ(v.shown(), QStringLiteral("Zeta"));
    set(parents, "Name", QStringLiteral("Delta"));
    parents.post();
    EXPECT_EQ(v.shown(), QStringLiteral("Zeta"));

    // Closing empties the list, but the bound field keeps its key, so the same row is chosen again
    // once the list is open.
    parents.close();
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(v.shown(), QString());
    parents.open();
    EXPECT_EQ(v.count(), 4);
    EXPECT_EQ(v.shown(), QStringLiteral("Zeta"));

    parents.first();
    parents.deleteRecord(); // Alpha, a row before the chosen one
    EXPECT_EQ(v.shown(), QStringLiteral("Zeta"));
    ASSERT_TRUE(parents.locate(QStringLiteral("Name"), QStringLiteral("Zeta")));
    // Now the key has no row. The view goes blank, but the field keeps the 2, since a change in
    // the list is no choice by the user.
    parents.deleteRecord();
    EXPECT_EQ(v.shown(), QString());

    EXPECT_FALSE(children.isEditing()) << "the list's changes wrote into the bound field";
    EXPECT_EQ(get(children, "ID_Parent"), QVariant(2));
}

// Windows list their menus and toolbars by command name: a slip of the pen there
// must stop every test that opens the window, not ship a menu item that is missing or dead.
TEST(CommandTable, AMisspeltOrTwiceDeclaredNameStopsTheWindowAndADeclaredKeyRuns)
{
    QWidget window;
    CommandTable commands(&window);
    int saved = 0;
    commands.declare({{"save", QStringLiteral("Зберегти"), QKeySequence::Save, nullptr, [&] { ++saved; }}});
    QMenu menu;
    // The empty name between the two is a separator and allowed; "sav" is the mistake that throws.
    EXPECT_THROW(commands.place(&menu, {"save", "", "sav"}), std::logic_error);
    EXPECT_THROW(commands.makeChoice({"snap"}), std::logic_error);
    EXPECT_THROW(commands.declare({{"save", QStringLiteral("Зберегти ще раз")}}), std::logic_error);
    // Looking a name up is allowed to fail quietly with a null pointer, unlike placing it.
    EXPECT_EQ(commands.find(QStringLiteral("sav")), nullptr);

    window.show();
    // Shortcuts work only in the active window, so a key sent earlier would be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
}

// A context menu words a command its own way and shows its key, and the key still runs it once;
// a place a command has no words for cannot hold it.
TEST(CommandTable, AContextMenuWordsItsCommandsItsOwnWay)
{
    QWidget window;
    CommandTable commands(&window);
    int printed = 0;
    constexpr int kContext = 1;
    // The first command has words for one context only and no general text, the second just a
    // general text. So "print" can't be placed where no context or another one is given, while
    // "save" falls back on its text.
    commands.declare(
        {{.name = "print", .key = Qt::CTRL | Qt::Key_P, .run = [&] { ++printed; }, .words = {{kContext, "Перегляд"}}},
         {.name = "save", .text = "Зберегти"}});
    QMenu menu;
    EXPECT_THROW(commands.place(&menu, {"print"}), std::logic_error);
    EXPECT_THROW(commands.place(&menu, {"print"}, kContext + 1), std::logic_error);
    QMenu context;
    commands.place(&context, {"print", "", "save"}, kContext);
    // The separator counts as an action, so "save" is at index 2.
    ASSERT_EQ(context.actions().size(), 3);
    EXPECT_EQ(context.actions()[0]->text(), QStringLiteral("Перегляд"));
    EXPECT_EQ(context.actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(context.actions()[2]->text(), QStringLiteral("Зберегти"));
    context.actions()[0]->trigger();
    EXPECT_EQ(printed, 1);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    // One more than before. If the key belonged to two actions, Qt would treat it as ambiguous and
    // run neither.
    EXPECT_EQ(printed, 2);
}

// A window opens where and as large as it was last left, in every run after the first.
TEST(ModeFormGeometry, IsRememberedPerKindOfWindow)
{
    {
        // The block ends the first window before the second is created, so the geometry has to
        // pass through what was stored.
        platform::ModeForm first;
        first.resize(300, 200);
        first.show();
        first.setGeometry(40, 50, 420, 310);
        first.hide();
    }
    platform::ModeForm next;
    // The same starting size as before; showing the window must override it with 420 by 310 at
    // (40, 50).
    next.resize(300, 200);
    next.show();
    EXPECT_EQ(next.size(), QSize(420, 310));
    EXPECT_EQ(next.geometry().topLeft(), QPoint(40, 50));
}

TEST(Help, OpensBesideAModalWindowAndEscapeClosesIt)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("smeta.hlp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A topic line names the topic and its title, and the text follows after a blank line.
    file.write("@topic Varnela 0 Головне вікно\n\nРеєстр кошторисів.\n");
    file.close();
    QDialog card;
    card.setWindowModality(Qt::ApplicationModal);
    card.show();
    // The viewer's parent depends on the modal window, so the dialog has to be the active one
    // before help is asked for.
    ASSERT_EQ(QApplication::activeModalWidget(), &card);

    platform::HelpViewer::showTopic(file.fileName(), QStringLiteral("Varnela"));
    // As a child of the dialog, the viewer is destroyed with it when the test ends.
    QWidget *help = platform::HelpViewer::instance();
    ASSERT_NE(help, nullptr);
    // A window of the modal one's own is the only kind the modal one does not block.
    EXPECT_EQ(help->parentWidget(), &card);
    EXPECT_TRUE(help->isWindow());
    ASSERT_TRUE(activate(*help));
    // Escape would close a dialog too, so this also shows that the key went to the help window
    // alone.
    press(Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(card.isVisible());
}

// A damaged help file's megabytes in one paragraph would hold the window for minutes: they are
// shown cut into short paragraphs, every letter still there.
TEST(Help, AParagraphOfMegabytesIsShownInShortOnesWithAllItsText)
{
    QString paragraph;
    // Over 1.6 million characters of short numbered words, so a lost or repeated piece would show
    // in the comparison below.
    for (int i = 0; paragraph.size() < 1'600'000; ++i)
        paragraph += QStringLiteral("слово%1 ").arg(i);
    paragraph += QString(100'000, QChar(0x436)) + QStringLiteral(" кінець"); // a word with no space to cut at
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("smeta.hlp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((QStringLiteral("@topic Long 0 Довгий\n\n") + paragraph + QStringLiteral("\n")).toUtf8());
    file.close();

    platform::HelpViewer::showTopic(file.fileName(), QStringLiteral("Long"));
    QWidget *help = platform::HelpViewer::instance();
    ASSERT_NE(help, nullptr);
    auto *text = help->findChild<QTextBrowser *>();
    ASSERT_NE(text, nullptr);
    int longest = 0;
    // A block's length includes its separator, which is no part of the text and is taken off.
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    EXPECT_LE(longest, platform::HelpViewer::kLongestParagraph);
    // Once the line breaks are removed, the title and the paragraph must come back whole, so the
    // cuts may not drop even the blank they are made at.
    EXPECT_EQ(text->toPlainText().remove(QLatin1Char('\n')), QStringLiteral("Довгий") + paragraph);
    EXPECT_EQ(text->textCursor().position(), 0) << "the topic is shown from its start";
    delete help;
}
