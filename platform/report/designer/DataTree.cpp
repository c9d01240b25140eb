/*
 * Shows datasets with their fields, and the report's variables, as a tree to drag or double-click
 * from. fill() stores a tab-separated payload in each leaf; the double-click handler and
 * mimeData() read it back, so headings, which have none, do nothing.
 */
#include "platform/report/designer/DataTree.h"

#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/report/designer/DesignSurface.h"

#include <QMimeData>

namespace platform::report::design {

namespace {
constexpr int kPayload = Qt::UserRole + 1;
}

DataTree::DataTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("dataTree"));
    setHeaderLabel(QStringLiteral("Дані звіту"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // A heading's empty payload splits into one part and is ignored. A variable such as
        // "\tPage" gives two, the first empty, so the signal carries an empty dataset name.
        const QStringList parts = payload(item).split(QLatin1Char('\t'));
        if (parts.size() == 2)
            emit fieldActivated(parts[0], parts[1]);
    });
}

void DataTree::fill(const Report &report, const ReportTemplate &reportTemplate)
{
    clear();
    // The program's datasets come first, then those named only by the template; names differing in
    // case count as the same.
    QStringList names = report.datasetNames();
    for (const QString &name : reportTemplate.datasets)
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    for (const QString &name : names) {
        auto *top = new QTreeWidgetItem(this, {name});
        // Without the selectable and drag flags a heading cannot start a drag.
        top->setFlags(Qt::ItemIsEnabled);
        const bool used = reportTemplate.datasets.contains(name, Qt::CaseInsensitive);
        if (used) {
            QFont f = top->font(0);
            f.setBold(true);
            top->setFont(0, f);
        }
        // A dataset the program does not offer keeps its heading, with a tooltip instead of
        // fields.
        if (const ReportDataset *d = report.findDataset(name)) {
            for (int i = 0; i < d->dataset().fieldCount(); ++i) {
                const QString field = d->dataset().field(i).name();
                auto *item = new QTreeWidgetItem(top, {field});
                item->setData(0, kPayload, name + QLatin1Char('\t') + field);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            }
        } else
            top->setToolTip(0, QStringLiteral("Набору даних «%1» програма не має").arg(name));
    }
    auto *vars = new QTreeWidgetItem(this, {QStringLiteral("Змінні")});
    vars->setFlags(Qt::ItemIsEnabled);
    // These two are listed for every report, ahead of the template's own variables.
    QStringList variables = {QStringLiteral("Page"), QStringLiteral("TotalPages")};
    for (const ReportVariable &v : reportTemplate.variables)
        variables << v.name;
    for (const QString &v : variables) {
        auto *item = new QTreeWidgetItem(vars, {v});
        item->setData(0, kPayload, QLatin1Char('\t') + v);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

QString DataTree::payload(const QTreeWidgetItem *item) { return item ? item->data(0, kPayload).toString() : QString(); }

QStringList DataTree::mimeTypes() const { return {DesignSurface::fieldMimeType()}; }

QMimeData *DataTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // With no data the view starts no drag.
    if (items.isEmpty() || payload(items.front()).isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(DesignSurface::fieldMimeType(), payload(items.front()).toUtf8());
    const QStringList parts = payload(items.front()).split(QLatin1Char('\t'));
    // Plain text for targets that do not know the field type: "Orders\tNumber" becomes
    // [<Orders."Number">] and "\tPage" becomes [Page].
    data->setText(parts[0].isEmpty() ? QStringLiteral("[%1]").arg(parts[1])
                                     : QStringLiteral("[<%1.\"%2\">]").arg(parts[0], parts[1]));
    return data;
}

} // namespace platform::report::design
