// "Історія змін" opened from the register's context menu as a person opens it: the menu's key,
// a click on the item, and Esc to close the window.

#include "app/FHistory.h"
#include "platform/system/SystemFacts.h"
#include "platform/widgets/DbGrid.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/Typing.h"

#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Drives the register window by keyboard and mouse to check that one estimate's history opens from
// the context menu and closes on Esc. The handler for the history window is set up before the menu
// is opened. It fills local variables while the window is up, and the test compares them after the
// click.
class HistoryWindow : public MainWindowFixture
{
protected:
    HistoryWindow() { main->show(); }
};

TEST_F(HistoryWindow, TheRegistersMenuShowsTheEstimatesChangesAndEscCloses)
{
    // Two estimates go in but only the second is changed, so a row from 1/2026 in the window would
    // break the comparison below.
    exec("INSERT INTO Cost (Cost_Number, Cust_Name) VALUES ('1/2026', 'Бойко'), ('2/2026', 'Гнатюк')");
    exec("UPDATE Cost SET Cust_Name = 'Ярема' WHERE Cost_Number = '2/2026'");
    reopen();
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("Cost_Number"), QStringLiteral("2/2026")));

    QStringList cells;
    QString title;
    bool closedByEsc = false;
    user<THistory>([&](THistory &window) {
        // A failed assertion here leaves only the lambda; closedByEsc then stays false and the
        // checks at the end fail too.
        ASSERT_TRUE(activate(window));
        title = window.windowTitle();
        for (int r = 0; r < window.Grid->rowCount(); ++r) {
            // Column 0 is skipped, so each row adds four cells and two rows make the eight
            // expected.
            for (int c = 1; c < window.Grid->columnCount(); ++c)
                cells << window.Grid->item(r, c)->text();
        }
        press(Qt::Key_Escape);
        closedByEsc = !window.isVisible() && window.result() == QDialog::Rejected;
    });
    ASSERT_TRUE(activate(*main));
    main->DBGridCost->setFocus();
    press(Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, main->pMenuCost);
    // The register's own items stay as they were; the history comes last, after a separator.
    const QList<QAction *> items = menu->actions();
    // With fewer than two items, the index size - 2 below would be negative.
    ASSERT_GE(items.size(), 2);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    QAction *history = items.last();
    // Qt marks a menu item's shortcut letter with "&", so it is dropped before comparing.
    EXPECT_EQ(QString(history->text()).remove(QLatin1Char('&')), QStringLiteral("Історія змін"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(history).center());
    settle();

    EXPECT_EQ(title, QStringLiteral("Історія змін: кошторис 2/2026"));
    const QString user = platform::userName(), host = platform::computerName();
    EXPECT_EQ(cells,
              (QStringList{user, host, QStringLiteral("створено"), QString(), user, host, QStringLiteral("змінено"),
                           QStringLiteral("Замовник: Гнатюк -> Ярема")}));
    EXPECT_TRUE(closedByEsc);
}

} // namespace
