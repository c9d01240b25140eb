#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace platform {

class DataSource;
class FieldLink;

// Radio buttons over an integer field: each item stands for one value of the field. Without
// `values` item i stands for i; with them, item i stands for values[i], so codes can be listed
// in an order of their own. No button is checked for an empty field or a value not listed.
// Choosing a button puts the dataset into editing and writes the item's value.
class DbRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    DbRadioGroup(DataSource &source, const QString &fieldName, const QString &title, const QStringList &items,
                 QList<int> values = {}, QWidget *parent = nullptr);

    int count() const { return int(m_values.size()); }
    // Lays the items out in columns, filled top to bottom and then left to right.
    void setColumns(int columns);
    QRadioButton *button(int item) const;
    // The checked item, -1 when none is.
    int checkedItem() const;

signals:
    // The buttons show the field's value anew: the row moved, or the user chose.
    void shown();

private:
    void showValue();
    void choose(int item);

    FieldLink *m_link;
    QList<int> m_values;
    QButtonGroup *m_group;
};

} // namespace platform
