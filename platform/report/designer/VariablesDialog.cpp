/*
 * Edits a list of report variables in a two-column table. The constructor copies the names and
 * expressions into table items, the buttons add and remove rows there, and variables() builds a
 * new list from whatever the table holds at that moment. The list passed in is not changed, so a
 * caller has to fetch the result itself.
 */
#include "platform/report/designer/VariablesDialog.h"

#include "platform/widgets/Dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace platform::report::design {

VariablesDialog::VariablesDialog(const QList<ReportVariable> &variables, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("reportVariables"));
    setWindowTitle(QStringLiteral("Змінні звіту"));
    resize(520, 320);
    auto *layout = new QVBoxLayout(this);
    m_table = new QTableWidget(int(variables.size()), 2, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Назва"), QStringLiteral("Значення (вираз)")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    for (int i = 0; i < variables.size(); ++i) {
        m_table->setItem(i, 0, new QTableWidgetItem(variables[i].name));
        m_table->setItem(i, 1, new QTableWidgetItem(variables[i].value));
    }
    layout->addWidget(m_table, 1);
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Додати"), this);
    auto *remove = new QPushButton(QStringLiteral("Видалити"), this);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] {
        // Taken before the insertion, the row count is the index of the new last row. With two
        // rows present, r is 2 and the suggested name is Variable3, opened for editing at once.
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        m_table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Variable%1").arg(r + 1)));
        m_table->setItem(r, 1, new QTableWidgetItem(QString()));
        m_table->editItem(m_table->item(r, 0));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no cell is current, and then there is nothing to remove.
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });
    QDialogButtonBox *buttons = Dialogs::okCancelButtons(*this);
    layout->addWidget(buttons);
}

QList<ReportVariable> VariablesDialog::variables() const
{
    QList<ReportVariable> out;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // A cell can lack an item, hence the null tests. Names and expressions are trimmed; a row
        // whose name is blank is dropped, while one with a blank expression is kept.
        const QString name = m_table->item(r, 0) ? m_table->item(r, 0)->text().trimmed() : QString();
        if (!name.isEmpty())
            out << ReportVariable{name, m_table->item(r, 1) ? m_table->item(r, 1)->text().trimmed() : QString()};
    }
    return out;
}

} // namespace platform::report::design
