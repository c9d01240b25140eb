#pragma once

// The report datasets and their fields, and the report's variables, as a tree; a field
// dragged onto a band becomes a text object that shows it.

#include <QTreeWidget>

namespace platform::report {
class Report;
struct ReportTemplate;
} // namespace platform::report

namespace platform::report::design {

class DataTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DataTree(QWidget *parent = nullptr);

    // The datasets the report component offers (and those the template names), with fields.
    void fill(const Report &report, const ReportTemplate &reportTemplate);

    // "dataset\tfield" of an item, empty for a heading; "\tname" for a variable.
    static QString payload(const QTreeWidgetItem *item);

signals:
    // A double click: insert the field's expression where the user is editing.
    void fieldActivated(const QString &dataset, const QString &field);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

} // namespace platform::report::design
