/*
 * Fills a two-level tree with callable functions and reports which text to insert when a row is
 * double-clicked. The constructor adds the rows from scriptFunctions() first and the fixed
 * aggregates after them, letting category() find or create the heading for each one. Every
 * function row carries two data roles, the full declaration and the insert text, and the signal
 * handlers and declarations() work from those roles, not from the visible label.
 */
#include "platform/report/designer/FunctionList.h"

#include "platform/report/designer/ScriptCheck.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace platform::report::design {

namespace {

constexpr int kDeclaration = Qt::UserRole + 1;
constexpr int kInsert = Qt::UserRole + 2;

// The engine's aggregate functions of template texts (TemplateExpression).
const char *const kAggregates[][2] = {
    {"SUM(Вираз, СмугаДаних) //Сума виразу за рядками смуги даних", "SUM(, )"},
    {"COUNT(СмугаДаних) //Кількість рядків смуги даних", "COUNT()"},
    {"MIN(Вираз, СмугаДаних) //Найменше значення виразу", "MIN(, )"},
    {"MAX(Вираз, СмугаДаних) //Найбільше значення виразу", "MAX(, )"},
    {"AVG(Вираз, СмугаДаних) //Середнє значення виразу", "AVG(, )"},
};

// Takes the identifier after the leading keyword, in any letter case: "function Foo(A: Integer)"
// gives "Foo". Text that starts otherwise gives an empty string, which leaves the row without a
// label and makes its double click do nothing.
QString routineName(const QString &declaration)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:function|procedure)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(declaration);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

FunctionList::FunctionList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("functionList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderLabel(QStringLiteral("Функції"));
    layout->addWidget(m_tree, 1);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_description->setMinimumHeight(48);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_description);

    // The tree must already exist here, because category() searches it and appends to it.
    for (const script::HostFunction &f : scriptFunctions()) {
        auto *item = new QTreeWidgetItem(category(f.category.isEmpty() ? QStringLiteral("Інші") : f.category),
                                         {routineName(f.declaration)});
        item->setData(0, kDeclaration, f.declaration);
        item->setData(0, kInsert, routineName(f.declaration));
        item->setToolTip(0, f.declaration);
    }
    for (const auto &[declaration, insert] : kAggregates) {
        const QString text = QString::fromUtf8(declaration);
        // The label is the part before the first bracket, so "SUM(Вираз, ..." shows as "SUM",
        // while the insert text keeps the brackets and comma for the arguments to be filled in.
        auto *item = new QTreeWidgetItem(category(QStringLiteral("Агрегатні функції звіту")),
                                         {text.section(QLatin1Char('('), 0, 0)});
        item->setData(0, kDeclaration, text);
        item->setData(0, kInsert, QString::fromUtf8(insert));
        item->setToolTip(0, text);
    }
    m_tree->expandAll();
    // Headings hold no declaration, so moving to one clears the description, as does having no
    // current item.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_description->setText(item ? item->data(0, kDeclaration).toString() : QString());
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Headings have no insert text either, so double-clicking one emits nothing.
        const QString insert = item->data(0, kInsert).toString();
        if (!insert.isEmpty())
            emit functionActivated(insert);
    });
}

// Matches the exact name and creates the heading on a miss, so headings stay unique and follow the
// order in which their first function arrives.
QTreeWidgetItem *FunctionList::category(const QString &name)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->text(0) == name)
            return m_tree->topLevelItem(i);
    auto *item = new QTreeWidgetItem(m_tree, {name});
    // Enabled but not selectable, since a heading is no function.
    item->setFlags(Qt::ItemIsEnabled);
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    return item;
}

// An unknown category gives an empty list.
QStringList FunctionList::declarations(const QString &name) const
{
    QStringList out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->text(0) == name)
            for (int j = 0; j < m_tree->topLevelItem(i)->childCount(); ++j)
                out << m_tree->topLevelItem(i)->child(j)->data(0, kDeclaration).toString();
    return out;
}

} // namespace platform::report::design
