/*
 * Shows the change log of one estimate as a read-only grid in a modal window. showCostHistory()
 * takes the current estimate from the register, reads its entries once and hands them to THistory,
 * which copies them into the cells in its constructor. The window keeps no link to the database,
 * so changes made after it opened do not appear in it.
 */
#include "app/FHistory.h"

#include "data/ChangeLog.h"
#include "data/Data4.h"
#include "platform/widgets/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// ORDER: the columns of the grid, as each entry fills them.
const QStringList kColumns = {QStringLiteral("Час"), QStringLiteral("Користувач"), QStringLiteral("Комп'ютер"),
                              QStringLiteral("Дія"), QStringLiteral("Поля")};

// The cells must come in the order of kColumns, whose size sets the number of grid columns.
QStringList cellsOf(const ChangeEntry &e)
{
    return {e.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), e.user, e.host, e.action, e.fields};
}

} // namespace

THistory::THistory(const QString &number, const QList<ChangeEntry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Історія змін: кошторис %1").arg(number));
    Grid = new QTableWidget(int(entries.size()), int(kColumns.size()), this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(kColumns);
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setWordWrap(false);
    // Row i holds entries[i], so the order of the list is the order on the screen and the newest
    // entry stands last.
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList cells = cellsOf(entries[row]);
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setToolTip(cells[column]); // a long list of fields reads whole there
            Grid->setItem(row, column, item);
        }
    }
    Grid->resizeColumnsToContents();
    // Comes after the columns are fitted to their contents: the last one then takes the width left
    // over.
    Grid->horizontalHeader()->setStretchLastSection(true);
    // The newest change is what one mostly looks for.
    if (!entries.isEmpty())
        Grid->setCurrentCell(int(entries.size()) - 1, 0);

    CloseButton = new QPushButton(QStringLiteral("Закрити"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    resize(900, 420);
}

void showCostHistory(TDM4 &dm, QWidget *parent)
{
    platform::Dataset &cost = dm.TbCost;
    if (cost.isEmpty())
        return;
    // Must come before changeHistory() reads the log, or a row still being edited would be missing
    // from the window.
    cost.checkBrowseMode(); // a change typed in the register is part of its history
    const int id = cost.fieldByName(QStringLiteral("ID_Cost")).asInteger();
    THistory window(cost.fieldByName(QStringLiteral("Cost_Number")).asString(),
                    changeHistory(dm.database().connection(), id), parent);
    platform::Dialogs::showModal(window);
}
