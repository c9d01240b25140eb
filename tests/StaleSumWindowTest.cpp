// The register's sum of an estimate whose value lines changed since it was printed: typed into
// the parameter grid and calculated, it reads greyed with the reason as its hint, in the register
// and in the card, until the default template is printed again.

#include "data/StaleSums.h"
#include "estimates/EdCost.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/TraverseEstimate.h"
#include "tests/support/Typing.h"

#include <QFile>
#include <QItemSelectionRange>
#include <QSignalSpy>

namespace {

// The estimate whose sum follows a traverse length, its lines calculated and its sum printed.
class StaleSumWindow : public MainWindowFixture
{
protected:
    StaleSumWindow()
    {
        for (const char *statement : kTraverseEstimate)
            exec(statement);
        exec("INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, ID_TypeCalc, ID_ServiceTbl, Name, A) "
             "VALUES (1, 0, 0, 11, 'Табл. 5', 10)");
        exec("DELETE FROM StaleSum"); // printed since
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(VARNELA_RESOURCE_DIR "/Смета.fr3"), dir.filePath(QStringLiteral("Смета.fr3"))));
        run("tbSaveClick"); // re-reads every table
        main->show();
    }

    QModelIndex sumCell() const
    {
        const QAbstractItemModel *m = main->DBGridCost->model();
        return m->index(0, 5);
    }
    bool greyed() const { return sumCell().data(Qt::ForegroundRole).isValid(); }
    QString hint() const { return sumCell().data(Qt::ToolTipRole).toString(); }
    QString sumShown() const { return sumCell().data().toString(); }
};

TEST_F(StaleSumWindow, ASumCalculatedSincePrintingIsGreyedWithWhyUntilPrintedAgain)
{
    ASSERT_TRUE(activate(*main));
    ASSERT_EQ(main->DBGridCost->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Сума, грн."));
    EXPECT_FALSE(greyed());
    EXPECT_EQ(hint(), QString());

    clickCell(*main->DBGridCostParam, 0, 2);
    typeKeys(QStringLiteral("200"));
    press(Qt::Key_Return);
    ASSERT_EQ(scalar(QStringLiteral("SELECT PValue FROM CostParam")).toInt(), 200);
    // Typed, the lines are not yet calculated anew: the sum still follows them.
    EXPECT_FALSE(greyed());

    QSignalSpy repainted(main->DBGridCost->model(), &QAbstractItemModel::dataChanged);
    press(Qt::Key_F9);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(scalar(QStringLiteral("SELECT ID_ServiceTbl FROM CostValue")).toInt(), 12);
    // The grid is told to paint the cell anew, and then it reads greyed.
    EXPECT_TRUE(std::any_of(repainted.begin(), repainted.end(), [&](const QList<QVariant> &change) {
        return QItemSelectionRange(change[0].toModelIndex(), change[1].toModelIndex()).contains(sumCell());
    }));
    EXPECT_TRUE(greyed());
    EXPECT_EQ(hint(), QStringLiteral("Суму не перераховано після зміни — надрукуйте кошторис"));
    EXPECT_EQ(sumShown(), QStringLiteral("500,00")); // as it was written

    // The card says so of its sum to pay.
    user<TNewCost>([](TNewCost &card) {
        auto *sum = card.findChild<platform::DbEdit *>(QStringLiteral("Sum"));
        ASSERT_NE(sum, nullptr);
        EXPECT_EQ(sum->text(), QStringLiteral("500,00"));
        EXPECT_EQ(sum->toolTip(), QString::fromUtf8(kStaleSumHint));
        EXPECT_NE(sum->palette().color(QPalette::Text), card.palette().color(QPalette::Text));
        card.SpeedButton2Click();
    });
    run("nCostEditClick");

    // Printing prepares the default template, whose script writes the sums back.
    user<platform::report::ReportPreview>([](platform::report::ReportPreview &preview) { preview.accept(); });
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(sumShown(), QStringLiteral("500,00"));
    EXPECT_FALSE(greyed());
    EXPECT_EQ(hint(), QString());
}

} // namespace
