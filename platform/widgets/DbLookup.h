#pragma once

#include <QComboBox>
#include <QListView>

namespace platform {

class DataSource;
class LookupLink;

// A drop-down list over an integer key field: the items are the list source's rows shown by
// `displayField`; the one whose `keyField` equals the field's value is shown, and choosing
// one writes its key. The text cannot be typed.
class DbLookupCombo : public QComboBox
{
    Q_OBJECT

public:
    DbLookupCombo(DataSource &source, const QString &fieldName, DataSource &listSource, const QString &keyField,
                  const QString &displayField, QWidget *parent = nullptr);

private:
    void showValue();

    LookupLink *m_link;
};

// The same choice as an open list.
class DbLookupList : public QListView
{
    Q_OBJECT

public:
    DbLookupList(DataSource &source, const QString &fieldName, DataSource &listSource, const QString &keyField,
                 const QString &displayField, QWidget *parent = nullptr);

private:
    void showValue();

    LookupLink *m_link;
    bool m_showing = false;
};

} // namespace platform
