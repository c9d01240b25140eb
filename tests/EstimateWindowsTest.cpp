// Composing an estimate, editing its parameters and finding it, through the main window's
// commands with every modal window answered in place of a person.

#include "estimates/EdCost.h"
#include "estimates/EdParam.h"
#include "estimates/FSeekCost.h"
#include "estimates/ParameterValueList.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "reference/LstService.h"
#include "reference/LstServiceLnk.h"
#include "reference/LstServiceLst.h"
#include "reference/LstTemplate.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Takes the place of the desktop's handler of local files.
class FileOpener : public QObject
{
    Q_OBJECT

public:
    // URLs in the order they were requested, so a test can check both which documents were opened
    // and how many.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this slot by the name given to setUrlHandler, so it has to stay a
    // slot called open that takes a QUrl. The .moc file included at the end of the source supplies
    // the meta-object this needs.
    void open(const QUrl &url) { opened << url; }
};

namespace {

// Collection 1 has a section without subsections (10) and one (20) above a chain of
// subsections four deep (21 to 24). Row 10 asks for an area, a yes/no answer and a number of
// points, and prices by its single rate row; template 1 has two lines on row 10. Estimate 1 ("15") has a section on row 10
// without its parameter rows; estimates 2 to 4 are there to be found.
class EstimateWindows : public MainWindowFixture
{
protected:
    // Fills the tables by plain SQL, then reopens the data and makes estimate 1 current, because
    // the menu commands act on the current estimate.
    EstimateWindows()
    {
        exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES "
             "(1, 'Площа ділянки', 9), (2, 'Забудова', 2), (3, 'Кількість точок', 15), (4, 'Коефіцієнт', 0)");
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')");
        // The third column links a row to its parent: 20 has the child 21, then 22, 23 and 24
        // follow one below the other. Row 10 has no children, which is what lets a pick of it end
        // at once.
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, ID_ServiceType, Number, Name) VALUES "
             "(10, 1, NULL, 0, 1, 'Без підрозділів'), (20, 1, NULL, 0, 2, 'З підрозділами'), "
             "(21, 1, 20, 0, 1, 'Рівень 1'), (22, 1, 21, 1, 1, 'Рівень 2'), (23, 1, 22, 1, 1, 'Рівень 3'), "
             "(24, 1, 23, 0, 1, 'Рівень 4')");
        exec("INSERT INTO ServiceParam (ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number, Name) VALUES "
             "(10, 1, 0, 1, 'Площа'), (10, 2, 0, 2, 'Забудова'), (10, 3, 0, 3, 'Точки'), (10, 4, 0, 4, 'Коефіцієнт')");
        exec("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, A) VALUES (1, 10, 1, 100)");
        exec("INSERT INTO ListService (ID_ListServive, Name) VALUES (1, 'Кадастрова зйомка')");
        exec("INSERT INTO ListServiceLnk (ID_ListService, Number, ID_Service, ID_ServiceList, ID_ServiceType, Name) "
             "VALUES (1, 1, 1, 10, 0, 'Перший'), (1, 2, 1, 10, 0, 'Другий')");
        // The number 15 also occurs inside 150 and 315 but not in 7, and one customer has an
        // apostrophe in the name; the search test relies on both.
        exec("INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name, Area, CountPoint) VALUES "
             "(1, '15', '2026-03-01', 'Коваль', 1234.56, 12), (2, '150', '2026-02-01', 'О''Ніл', 0, 0), "
             "(3, '7', '2026-01-01', 'Шевченко', 0, 0), (4, '315', '2026-04-01', 'Мельник', 0, 0)");
        exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList, Name) "
             "VALUES (1, 1, 1, 1, 10, 'Є')");
        reopen();
        dm.TbCost.locate(QStringLiteral("ID_Cost"), 1);
    }

    // An estimate's sections in the order they were added. A Note that is NULL shows as "-", so it
    // can be told from an empty text; other NULL fields show as nothing, as ID_ServiceType does in
    // "1|1|10||Є|-".
    QStringList sectionsOf(int idCost)
    {
        return rows(QStringLiteral("SELECT Number, ID_Service, ID_ServiceList, ID_ServiceType, Name, "
                                   "ifnull(Note, '-') FROM CostLnk WHERE ID_Cost = %1 ORDER BY ID_CostLnk")
                        .arg(idCost));
    }
    // Reads the record that is current in dm, not the stored row, so it shows where a command has
    // left the selection.
    QString current(const char *field) { return dm.TbCost.fieldByName(QString::fromLatin1(field)).asString(); }

    // A list window in select mode: the row with this key is chosen, or none when it is 0.
    template <class T>
    void pick(int idServiceList, QStringList &seen)
    {
        // Queues the answer for the next window of type T; it runs later, when a command opens
        // that window. The key is therefore captured by value, while seen is held by reference and
        // must outlive the command. A positive key names a section row, a negative one a
        // collection (-1 is collection 1), and 0 closes the list without a choice.
        user<T>([this, idServiceList, &seen](T &list) {
            seen << list.windowTitle();
            if (idServiceList == 0) {
                list.reject();
                return;
            }
            const bool found = idServiceList < 0
                ? list.dataset().locate(QStringLiteral("ID_Service"), -idServiceList)
                : list.dataset().locate(QStringLiteral("ID_ServiceList"), idServiceList);
            // A failed assertion returns from this lambda only, so no wrong row gets chosen, but
            // the test itself goes on.
            ASSERT_TRUE(found) << idServiceList;
            list.ToolButton2Click();
        });
    }
    void pickCollection(QStringList &seen, bool choose = true) { pick<TListService>(choose ? -1 : 0, seen); }

    // Clicks the editor's section list on a row, as a person moves to another section.
    static void clickSection(TEditParam &editor, int row)
    {
        // Mouse events of an item view go to its viewport, and visualRect gives the cell in
        // viewport coordinates, so the click must be sent there and not to the grid.
        QWidget *viewport = editor.DBGrid1->viewport();
        const QRect cell = editor.DBGrid1->visualRect(editor.DBGrid1->model()->index(row, 0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    }
    // A click on the row's value, the keys, and Enter.
    static void typeValue(TEditParam &editor, int row, const QString &text)
    {
        // The key helpers name no widget, so the window has to be active and the cell clicked
        // before anything is typed. Column 1 holds the value. Enter ends the typing of this row.
        ASSERT_TRUE(activate(editor));
        clickCell(*editor.ListEdit, row, 1);
        typeKeys(text);
        press(Qt::Key_Return);
    }
    QStringList parameterValues(int idCostLnk)
    {
        return rows(
            QStringLiteral("SELECT ID_TypeParameter, PValue FROM CostParam WHERE ID_CostLnk = %1 ORDER BY Number")
                .arg(idCostLnk));
    }
};

} // namespace

TEST_F(EstimateWindows, TheSectionPickBacksOutLevelByLevelAndAddsOneSection)
{
    // The answers are queued in the order the windows should appear. Refusing a list goes back one
    // level instead of ending the pick, so the section list and the collection list each appear
    // twice.
    QStringList seen;
    pickCollection(seen);
    pick<TListServiceLst>(20, seen);
    pick<TListServiceLnk>(0, seen); // back to the sections
    pick<TListServiceLst>(0, seen); // back to the collections
    pickCollection(seen);
    pick<TListServiceLst>(10, seen); // no subsections: added at once
    run("N5Click");
    // An answer left in the queue would mean that an expected window never opened.
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        seen,
        (QStringList{QStringLiteral("Список збірників цін"), QStringLiteral("Список розділів збірника цін"),
                     QStringLiteral("Список підрозділів збірника цін"), QStringLiteral("Список розділів збірника цін"),
                     QStringLiteral("Список збірників цін"), QStringLiteral("Список розділів збірника цін")}));
    // The new section takes its name and ID_ServiceType from row 10, while the old one keeps its
    // empty type. The eight parameter rows are four for each section: the old section, which had
    // none, is completed by the same command.
    EXPECT_EQ(sectionsOf(1),
              (QStringList{QStringLiteral("1|1|10||Є|-"), QStringLiteral("2|1|10|0|Без підрозділів|-")}));
    // Both sections have their parameter rows and their base lines.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CostParam")).toInt(), 8);
}

TEST_F(EstimateWindows, ARowPickedAtTheFourthLevelIsAddedWithItsChildren)
{
    QStringList seen;
    pickCollection(seen);
    pick<TListServiceLst>(20, seen);
    pick<TListServiceLnk>(21, seen);
    pick<TListServiceLnk>(22, seen);
    // Row 23 is added at once although it has the child 24. Row 22 has the same ID_ServiceType and
    // still opened a list of its children, so it is the depth that ends the descent here: 20, 21,
    // 22 and 23 make four levels.
    pick<TListServiceLnk>(23, seen);
    run("N5Click");
    EXPECT_TRUE(dialogs.users.empty());
    // One collection list, one section list and three subsection lists; a sixth window would mean
    // that the children of row 23 had been offered.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(sectionsOf(1).last(), QStringLiteral("2|1|23|1|Рівень 3|-"));
}

TEST_F(EstimateWindows, CancellingThePickStillCompletesAndCalculates)
{
    QStringList seen;
    pickCollection(seen, false);
    run("N5Click");
    EXPECT_EQ(sectionsOf(1).size(), 1);
    // Section 1 started without parameter rows, so the four found here were added by the command
    // even though nothing was picked.
    EXPECT_EQ(parameterValues(1).size(), 4);
}

// Another user saved the same field while the card was open: nothing is overwritten, the user
// is told, and the card shows what is stored now.
TEST_F(EstimateWindows, ACardSavedOverAnotherUsersChangeShowsItInstead)
{
    QString shown;
    user<TNewCost>([&](TNewCost &card) {
        ASSERT_TRUE(activate(card));
        card.cbCust_Name->setFocus();
        // Selecting the whole text first makes the typed letters replace the stored name instead
        // of joining it.
        press(Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("Мій"));
        {
            // A second Database on the same file plays the other user. It changes the row after
            // the card has read it and is closed again before Enter makes the card save.
            platform::Database other(dm.database().path(), dm.database().schema());
            other.connection().execute(QStringLiteral("UPDATE Cost SET Cust_Name = 'Їхній' WHERE ID_Cost = 1"));
        }
        press(Qt::Key_Return);
        // The text is read while the card is still open, since the point is what the user sees
        // after the message and not only what is stored.
        shown = card.cbCust_Name->currentText();
        card.SpeedButton2->click();
    });
    run("nCostEditClick");
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("error: Запис змінив інший користувач. Дані перечитано.")});
    EXPECT_EQ(shown, QStringLiteral("Їхній"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Cust_Name FROM Cost WHERE ID_Cost = 1")).toString(),
              QStringLiteral("Їхній"));
}

// A new estimate is offered a template; accepting one adds its sections, opens the parameter
// editor and then the preview of the estimate.
TEST_F(EstimateWindows, ANewEstimateIsComposedFromTheTemplateChosen)
{
    QStringList seen;
    user<TNewCost>([&](TNewCost &card) {
        seen << card.windowTitle();
        auto *number = card.findChild<platform::DbEdit *>(QStringLiteral("Cost_Number"));
        number->setText(QStringLiteral("99"));
        // In Qt, setText does not emit textEdited, so the signal is sent by hand to make the field
        // take the number as typed input.
        emit number->textEdited(number->text());
        card.cbCust_Name->setEditText(QStringLiteral("Нова"));
        card.SpeedButton1Click();
    });
    user<TListTemplate>([&](TListTemplate &list) {
        seen << list.windowTitle();
        list.ToolButton2Click();
    });
    user<TEditParam>([&](TEditParam &editor) {
        seen << editor.windowTitle();
        // The first section is clicked explicitly, so the answer goes to it whichever section the
        // editor opens on. Row 1 is the yes/no parameter.
        clickSection(editor, 0);
        typeValue(editor, 1, QStringLiteral("ТАК"));
        // Leaving the editor through reject() does not discard the answer: the stored value is
        // checked below and is 1.
        editor.reject();
    });
    user<platform::report::ReportPreview>([&](platform::report::ReportPreview &preview) {
        seen << QStringLiteral("preview");
        preview.accept();
    });
    run("nCostAppendClick");
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Створення кошторису"), QStringLiteral("Список шаблонів кошторисів"),
                           QStringLiteral("Параметри кошторису"), QStringLiteral("preview")}));
    // The key is looked up by the number typed into the card, so the test does not depend on how
    // new keys are given out.
    const int id = scalar(QStringLiteral("SELECT ID_Cost FROM Cost WHERE Cost_Number = '99'")).toInt();
    // The section names come from the template's lines, not from row 10, on which both of them are
    // based.
    EXPECT_EQ(sectionsOf(id), (QStringList{QStringLiteral("1|1|10|0|Перший|-"), QStringLiteral("2|1|10|0|Другий|-")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Agreement FROM Cost WHERE ID_Cost = %1").arg(id)).toString(),
              QStringLiteral("Кадастрова зйомка"));
    // The first section's answer was stored, the second's untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT l.Number, p.PValue FROM CostParam p JOIN CostLnk l USING (ID_CostLnk) "
                                  "WHERE l.ID_Cost = %1 AND p.ID_TypeParameter = 2 ORDER BY l.Number")
                       .arg(id)),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|0")}));
}

TEST_F(EstimateWindows, ATemplateRefusedLeavesTheNewEstimateEmpty)
{
    user<TNewCost>([](TNewCost &card) {
        auto *number = card.findChild<platform::DbEdit *>(QStringLiteral("Cost_Number"));
        number->setText(QStringLiteral("98"));
        emit number->textEdited(number->text());
        card.SpeedButton1Click();
    });
    // Only the card and the template list have answers queued. After a refusal neither the
    // parameter editor nor the preview is expected.
    user<TListTemplate>([](TListTemplate &list) { list.reject(); });
    run("nCostAppendClick");
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM CostLnk l JOIN Cost c USING (ID_Cost) WHERE c.Cost_Number = '98'"))
            .toInt(),
        0);
}

// Card values come in first; moving to another section stores what the list shows, typed or
// not, and what cannot be stored is kept as it was.
TEST_F(EstimateWindows, TheEditorStoresASectionWhenAnotherIsChosen)
{
    exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList, Name) VALUES (2, 1, 2, 1, 10, "
         "'Ще')");
    // Section 1 starts with zeros for area and points, so the values first shown for them can only
    // come from the card. Kind 4 is no card value, and its six decimals must come through
    // unrounded. Section 2 has a single parameter, which makes it easy to see that the list has
    // changed.
    exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES "
         "(1, 1, 1, 0), (1, 2, 2, 0), (1, 3, 3, 0), (1, 4, 4, 0.123456), (2, 4, 1, 5)");
    reopen();
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 1);
    QStringList shown;
    user<TEditParam>([&](TEditParam &editor) {
        shown = editor.ListEdit->values();
        typeValue(editor, 1, QStringLiteral("ТАК"));
        // 99 is typed over a value that belongs to the card. When the section is opened again, the
        // list shows the card's 12 once more, and 12 is also what ends up stored.
        typeValue(editor, 2, QStringLiteral("99"));
        // The move to section 2 is what stores section 1; no button is pressed for it.
        clickSection(editor, 1);
        EXPECT_EQ(editor.ListEdit->values(), QStringList{QStringLiteral("5")});
        clickSection(editor, 0);
        EXPECT_EQ(editor.ListEdit->values(),
                  (QStringList{QStringLiteral("0,1235"), QStringLiteral("так"), QStringLiteral("12"),
                               QStringLiteral("0,123456")}));
        editor.reject();
    });
    run("nEditParamClick");
    EXPECT_TRUE(dialogs.users.empty());
    // The area came from the card in hectares and shows to four decimals.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("0,1235"), QStringLiteral("ні"), QStringLiteral("12"),
                           QStringLiteral("0,123456")}));
    EXPECT_EQ(parameterValues(1),
              (QStringList{QStringLiteral("1|0.1235"), QStringLiteral("2|1"), QStringLiteral("3|12"),
                           QStringLiteral("4|0.123456")}));
}

TEST_F(EstimateWindows, AnUnreadableValueIsReportedAndStopsTheStoringThere)
{
    // A yes/no parameter stands on each side of a number, so the result shows where storing
    // stopped: the rows before the bad one are written, and those after it are not.
    exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES "
         "(1, 2, 1, 0), (1, 4, 2, 7), (1, 2, 3, 0)");
    reopen();
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 1);
    user<TEditParam>([&](TEditParam &editor) {
        typeValue(editor, 0, QStringLiteral("так"));
        // A lone comma is no number. The old 7 stays, the third row keeps its 0 although a valid
        // answer was typed there, and a single message covers it all.
        typeValue(editor, 1, QStringLiteral(","));
        typeValue(editor, 2, QStringLiteral("так"));
        editor.reject();
    });
    run("nEditParamClick");
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: "))) << dialogs.messages[0].toStdString();
    EXPECT_EQ(parameterValues(1), (QStringList{QStringLiteral("2|1"), QStringLiteral("4|7"), QStringLiteral("2|0")}));
}

TEST_F(EstimateWindows, AValueWithChoicesDropsThemDownAndANamedDocumentOpens)
{
    // An empty file is enough, but it has to exist: the last double click, on a name without a
    // file, must open nothing.
    QFile document(dir.filePath(QStringLiteral("plan.pdf")));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES (1, 2, 1, 1), (1, 4, 2, 0)");
    reopen();
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 1);

    FileOpener opener;
    // From here on, requests to open local files reach the opener, so the test starts no outside
    // program and can check the exact URL.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    user<TEditParam>([&](TEditParam &editor) {
        editor.ListEdit->setFocus();
        // Row 0 is the yes/no parameter, hence the two choices in its box. The box must stay
        // editable because the other tests type the answer as text.
        editor.ListEdit->setCurrentCell(0, 1);
        editor.ListEdit->editCurrentValue();
        auto *box = editor.ListEdit->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxVisibleItems(), 20);
        EXPECT_EQ(box->count(), 2);
        EXPECT_TRUE(box->isEditable());
        // Ends the editing of row 0 before the test goes on to row 1.
        editor.ListEdit->commitTyping();

        // A double click on a value: its first click opens the value for typing.
        const auto doubleClick = [&editor] {
            // The first click replaces the cell with an editing widget, so the double click has to
            // go to that widget and not to the grid.
            clickCell(*editor.ListEdit, 1, 1);
            QTest::mouseDClick(cellEditor(*editor.ListEdit), Qt::LeftButton);
            settle();
        };
        // Kind 4 is otherwise a number; here its text is a bare file name, which is looked up in
        // the folder of the test's data.
        typeValue(editor, 1, QStringLiteral("plan.pdf"));
        doubleClick();
        typeValue(editor, 1, QStringLiteral("1.5"));
        doubleClick(); // no such file
        editor.reject();
    });
    run("nEditParamClick");
    // The opener is a local object, so the handler must be removed before the test returns;
    // otherwise it would point to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("plan.pdf")))});
}

TEST_F(EstimateWindows, TheSearchFindsByNumberOrCustomerAndF3StepsOn)
{
    run("N20Click"); // before any search: nothing
    EXPECT_EQ(current("Cost_Number"), QStringLiteral("15"));
    // Moves off estimate 1, so the search has to bring it back itself for the next check to pass.
    dm.TbCost.locate(QStringLiteral("ID_Cost"), 3);

    user<TSeekCost>([](TSeekCost &seek) {
        seek.Edit2->setText(QStringLiteral("15"));
        QTest::keyClick(seek.Edit2, Qt::Key_Return);
        seek.reject();
    });
    run("N19Click");
    EXPECT_EQ(current("Cost_Number"), QStringLiteral("15"));
    QStringList stepped;
    // Three steps visit 150 and 315, which only contain the number sought, and then wrap around to
    // 15. Estimate 7 is passed over.
    for (int i = 0; i < 3; ++i) {
        run("N20Click");
        stepped << current("Cost_Number");
    }
    EXPECT_EQ(stepped, (QStringList{QStringLiteral("150"), QStringLiteral("315"), QStringLiteral("15")}));

    user<TSeekCost>([](TSeekCost &seek) {
        // The focus event is sent directly, so the check does not depend on the window really
        // having the focus: entering the customer field alone must select its radio button.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(seek.Edit5, &in);
        EXPECT_TRUE(seek.RadioButton5->isChecked());
        // Part of the name is enough, and the apostrophe must be treated as text; put unescaped
        // into a quoted SQL string it would end that string early.
        seek.Edit5->setText(QStringLiteral("О'Ні"));
        // Key_Enter is the key of the numeric keypad, while the first search used Key_Return; both
        // have to start the search.
        QTest::keyClick(seek.Edit5, Qt::Key_Enter);
        seek.sbClose->click();
    });
    run("N19Click");
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(current("Cost_Number"), QStringLiteral("150"));
    // With a single match the step wraps around to the same estimate, and it uses the latest
    // search, by customer, not the earlier one by number.
    run("N20Click");
    EXPECT_EQ(current("Cost_Number"), QStringLiteral("150"));
}

#include "EstimateWindowsTest.moc"
