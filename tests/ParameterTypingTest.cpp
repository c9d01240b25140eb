// The parameter editor takes values from the keyboard as a person types them: what was typed
// is stored as typed, a choice only when it is picked, and the arrows move between rows.

#include "estimates/EdParam.h"
#include "estimates/ParameterValueList.h"
#include "platform/widgets/DbGrid.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/Typing.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {

// Row 10 of the collection (under section 9) asks for a scale, a category, an accuracy class, a yes/no answer,
// a number of plots, a traverse length read from its rate table (100 or 200), a district
// coefficient offered by its notes (0,5 or 1,5) and a coefficient without choices. Section 1
// of estimate 1 holds all eight; section 2 a coefficient and a traverse length.
class ParameterTyping : public MainWindowFixture
{
protected:
    enum Row { Scale, Category, AccuracyClass, Built, Plots, Traverse, District, Coefficient };

    ParameterTyping()
    {
        exec("INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES "
             "(1, 'Масштаб знімання', 5), (2, 'Категорія складності', 4), (3, 'Клас точності', 6), "
             "(4, 'Забудова', 2), (5, 'Кількість ділянок', 1), (6, 'Довжина ходу', 0), "
             "(7, 'Районний коефіцієнт', 0), (8, 'Коефіцієнт', 0)");
        exec("INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')");
        exec("INSERT INTO ServiceList (ID_ServiceList, ID_Service, ID_ServiceLnk, Number, Name, Note) VALUES "
             "(9, 1, NULL, 1, 'Розділ', NULL), (10, 1, 9, 1, 'Зйомка', 'Про розділ')");
        exec("INSERT INTO ServiceCat (ID_ServiceCat, ID_ServiceList, Number, Name) VALUES "
             "(1, 10, 1, 'I категорія'), (2, 10, 2, 'II категорія'), (3, 10, 3, 'III категорія')");
        exec("INSERT INTO ServiceParam (ID_ServiceParam, ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number) "
             "VALUES (1, 10, 6, 1, 1)");
        exec("INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, Parameter2) VALUES (1, 10, 1, 100), (2, "
             "10, 2, 200)");
        exec("INSERT INTO ServiceNote (ID_ServiceNote, ID_ServiceList, Number, ID_TypeParameter, ValueFrom, Name) "
             "VALUES "
             "(1, 10, 1, 7, 0.5, 'Для районів'), (2, 10, 2, 7, 1.5, 'Для гірських районів')");
        exec("INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '1', '2026-12-01')");
        exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList, Name) VALUES "
             "(1, 1, 1, 1, 10, 'Перший'), (2, 1, 2, 1, 10, 'Другий')");
        exec("INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES "
             "(1, 1, 1, 2000), (1, 2, 2, 2), (1, 3, 3, 2), (1, 4, 4, 1), (1, 5, 5, 3), (1, 6, 6, 100), "
             "(1, 7, 10, 1), (1, 8, 11, 0), (2, 8, 1, 5), (2, 6, 2, 200)");
        reopen();
        dm.TbCost.locate(QStringLiteral("ID_Cost"), 1);
    }

    // Opens the editor on the first section, plays the user's part in it, and leaves it.
    void inEditor(const std::function<void(TEditParam &)> &act)
    {
        user<TEditParam>([act](TEditParam &editor) {
            ASSERT_TRUE(activate(editor));
            clickCell(*editor.DBGrid1, 0, 0);
            act(editor);
            if (editor.isVisible())
                editor.close();
        });
        run("nEditParamClick");
        EXPECT_TRUE(dialogs.users.empty());
    }
    // Puts the keyboard on a row's value, from the first row down with the arrow key.
    static void goToRow(TEditParam &editor, int row)
    {
        clickCell(*editor.ListEdit, 0, 1);
        for (int r = 0; r < row; ++r)
            press(Qt::Key_Down);
        ASSERT_EQ(editor.ListEdit->currentRow(), row);
        ASSERT_EQ(editedRow(*editor.ListEdit), row);
    }
    static QComboBox *openBox(QAbstractItemView &view) { return qobject_cast<QComboBox *>(cellEditor(view)); }
    QString stored(int idCostLnk, int kind)
    {
        return scalar(QStringLiteral("SELECT PValue FROM CostParam WHERE ID_CostLnk = %1 AND ID_TypeParameter = %2")
                          .arg(idCostLnk)
                          .arg(kind))
            .toString();
    }
};

enum class Finish { Enter, Tab, SectionChange, Close };

struct TypedCase
{
    int row;
    const char *typed;
    Finish finish;
    const char *stored;
};

} // namespace

// A prefix of a choice is no choice: it is stored as typed, converted by the row's kind only,
// however the typing ends.
TEST_F(ParameterTyping, TypedTextIsStoredAsTypedHoweverTheTypingEnds)
{
    const TypedCase cases[] = {
        {Scale, "1:200", Finish::Enter, "200"},
        {Scale, "1:200", Finish::Close, "200"},
        {Traverse, "10", Finish::Tab, "10"},
        {Traverse, "10", Finish::SectionChange, "10"},
        {District, "0", Finish::SectionChange, "0"},
        {District, "0", Finish::Enter, "0"},
        {Category, "I", Finish::Close, "1"},
        {AccuracyClass, "I", Finish::Enter, "1"},
        {Built, "т", Finish::Tab, "0"},
        {Built, "ТАК", Finish::Close, "1"},
        {Plots, "12", Finish::SectionChange, "12"},
        {Coefficient, "2,5", Finish::Close, "2.5"},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in row " + std::to_string(c.row));
        dialogs.messages.clear();
        inEditor([&](TEditParam &editor) {
            goToRow(editor, c.row);
            typeKeys(QString::fromUtf8(c.typed));
            switch (c.finish) {
            case Finish::Enter: press(Qt::Key_Return); break;
            case Finish::Tab: press(Qt::Key_Tab); break;
            case Finish::SectionChange: clickCell(*editor.DBGrid1, 1, 0); break;
            case Finish::Close: break;
            }
        });
        // A length of 10 matches no rate row: the calculation says so, which is no error of typing.
        EXPECT_TRUE(dialogs.messages.filter(QStringLiteral("error")).isEmpty())
            << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(1, c.row + 1), QString::fromUtf8(c.stored));
    }
}

// Down walks every row and Up walks back, the editing following the highlight; nothing is
// stepped through the choices on the way, and a key typed goes into the row highlighted.
TEST_F(ParameterTyping, UpAndDownMoveBetweenRowsAndTheEditingFollows)
{
    QStringList before;
    QStringList after;
    inEditor([&](TEditParam &editor) {
        ParameterValueList &list = *editor.ListEdit;
        before = list.values();
        clickCell(list, 0, 1);
        for (int row = 1; row < list.rowCount(); ++row) {
            press(Qt::Key_Down);
            EXPECT_EQ(list.currentRow(), row);
            EXPECT_EQ(editedRow(list), row);
        }
        press(Qt::Key_Down); // past the last row nothing moves
        EXPECT_EQ(editedRow(list), list.rowCount() - 1);
        for (int row = list.rowCount() - 2; row >= 0; --row) {
            press(Qt::Key_Up);
            EXPECT_EQ(list.currentRow(), row);
            EXPECT_EQ(editedRow(list), row);
        }
        after = list.values();
        for (int step = 0; step < District; ++step)
            press(Qt::Key_Down);
        typeKeys(QStringLiteral("9"));
        press(Qt::Key_Up);
        EXPECT_EQ(list.value(District), QStringLiteral("9"));
        EXPECT_EQ(list.value(Traverse), QStringLiteral("100"));
    });
    EXPECT_EQ(before,
              (QStringList{QStringLiteral("2000"), QStringLiteral("II"), QStringLiteral("II"), QStringLiteral("так"),
                           QStringLiteral("3"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(after, before);
    EXPECT_EQ(stored(1, 7), QStringLiteral("9"));
    EXPECT_EQ(stored(1, 6), QStringLiteral("100"));
}

// The keyboard alone: the sections have it first, Tab takes it on to the values, and a value
// typed there is stored on Enter.
TEST_F(ParameterTyping, TheKeyboardAloneGoesFromTheSectionsToTheValues)
{
    user<TEditParam>([&](TEditParam &editor) {
        ASSERT_TRUE(activate(editor));
        EXPECT_EQ(keyboard(), editor.DBGrid1);
        press(Qt::Key_Tab);
        EXPECT_EQ(editedRow(*editor.ListEdit), 0);
        for (int row = 0; row < District; ++row)
            press(Qt::Key_Down);
        typeKeys(QStringLiteral("7"));
        press(Qt::Key_Return);
        editor.close();
    });
    run("nEditParamClick");
    EXPECT_EQ(stored(1, 7), QStringLiteral("7"));
}

// A choice is taken when it is picked: Enter on the highlighted line of the list that F4 opened,
// or a click on a line of the list that Alt+Down opened.
TEST_F(ParameterTyping, AChoiceIsTakenWhenPickedFromTheOpenedList)
{
    inEditor([&](TEditParam &editor) {
        goToRow(editor, Scale);
        QComboBox *box = openBox(*editor.ListEdit);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maxVisibleItems(), 20);
        press(Qt::Key_F4);
        ASSERT_TRUE(box->view()->isVisible());
        // The list opens on its first line, 1:500; three lines down is 1:5000.
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(box->currentText(), QStringLiteral("1:5000"));

        press(Qt::Key_Down);
        press(Qt::Key_Down);
        ASSERT_EQ(editedRow(*editor.ListEdit), AccuracyClass);
        QComboBox *classes = openBox(*editor.ListEdit);
        ASSERT_NE(classes, nullptr);
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(classes->view()->isVisible());
        const QModelIndex fourth = classes->model()->index(3, 0);
        QTest::mouseClick(classes->view()->viewport(), Qt::LeftButton, {},
                          classes->view()->visualRect(fourth).center());
        EXPECT_EQ(classes->currentText(), QStringLiteral("IV"));
    });
    EXPECT_EQ(stored(1, 1), QStringLiteral("5000"));
    EXPECT_EQ(stored(1, 3), QStringLiteral("4"));
}

// A whole-number row stores what the text helper reads of it; it refuses only a fraction and a
// number too large for it, naming the row, and what was stored stays.
TEST_F(ParameterTyping, AWholeNumberRowStoresTheNumberItsTextReadsAs)
{
    const struct
    {
        const char *typed;
        const char *stored; // null: refused
    } cases[] = {{"1 000", "1000"}, {"5 шт", "5"},    {"-", "0"},        {"-7", "-7"},
                 {"два", "0"},      {"2,5", nullptr}, {"1. 5", nullptr}, {"99999999999", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        exec("UPDATE CostParam SET PValue = 3 WHERE ID_CostLnk = 1 AND ID_TypeParameter = 5");
        reopen();
        dialogs.messages.clear();
        inEditor([&](TEditParam &editor) {
            goToRow(editor, Plots);
            typeKeys(QString::fromUtf8(c.typed));
            clickCell(*editor.DBGrid1, 1, 0);
        });
        const QStringList refused{QStringLiteral("error: Кількість ділянок: потрібне ціле число")};
        EXPECT_EQ(dialogs.messages.filter(QStringLiteral("error")), c.stored ? QStringList() : refused);
        EXPECT_EQ(stored(1, 5), QString::fromUtf8(c.stored ? c.stored : "3"));
    }
}

// Categories and notes added to the collection since the editor was last open are offered and
// explained the next time it opens.
TEST_F(ParameterTyping, ChoicesAndExplanationsSeeRowsAddedSinceTheStart)
{
    QStringList choices;
    QString explanation;
    inEditor([&](TEditParam &editor) { goToRow(editor, Category); });

    // Added as the collection's windows add them: through the subsections of section 9.
    dm.TbServiceLnk.close();
    dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), 9);
    dm.TbServiceLnk.open();
    dm.TbSrvCat.append();
    dm.TbSrvCat.fieldByName(QStringLiteral("Number")).setValue(4);
    dm.TbSrvCat.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("IV категорія"));
    dm.TbSrvCat.post();
    dm.TbSrvNote.append();
    dm.TbSrvNote.fieldByName(QStringLiteral("Number")).setValue(3);
    dm.TbSrvNote.fieldByName(QStringLiteral("ID_TypeParameter")).setValue(2);
    dm.TbSrvNote.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Категорію визначають за додатком 1"));
    dm.TbSrvNote.post();

    inEditor([&](TEditParam &editor) {
        goToRow(editor, Category);
        choices = editor.ListEdit->choices(Category);
        explanation = editor.ListMemo->toPlainText();
    });
    EXPECT_EQ(choices.size(), 4);
    EXPECT_EQ(choices.value(3), QStringLiteral("IV категорія"));
    EXPECT_EQ(explanation, QStringLiteral("Категорію визначають за додатком 1"));
}
