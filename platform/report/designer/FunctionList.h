#pragma once

// The functions a template's script and texts may call, grouped by category: the program's
// nineteen under "ORI функции" with their declaration texts, and the engine's aggregates.
// Selecting one shows its declaration; a double click inserts its name.

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::report::design {

class FunctionList : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionList(QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    // The declaration texts listed under a category, in order.
    QStringList declarations(const QString &category) const;

signals:
    void functionActivated(const QString &insertText);

private:
    QTreeWidgetItem *category(const QString &name);
    QTreeWidget *m_tree = nullptr;
    QLabel *m_description = nullptr;
};

} // namespace platform::report::design
