#pragma once

#include <QObject>
#include <QString>

namespace platform {

class DataSource;
class Dataset;
class DatasetModel;
class FieldLink;

// Binds a list control to a key field: the list is another data source's rows shown by a
// display field, and the row whose key equals the bound field's value is the one chosen.
// Reading the list never moves the list dataset's cursor.
class LookupLink : public QObject
{
    Q_OBJECT

public:
    LookupLink(DataSource &source, const QString &fieldName, DataSource &listSource, const QString &keyField,
               const QString &displayField, QObject *parent);

    // The list, one column: the display field.
    DatasetModel *model() const { return m_model; }
    // The list's rows are changing; a view's cursor moving now is not the user's choice.
    bool isListChanging() const { return m_listChanging; }
    // The list row whose key equals the bound field's value, -1 when none does.
    int row() const;
    // Writes the key of that list row into the bound field; a refused value is reported.
    bool choose(int row);

signals:
    // The bound value or the list changed: show the chosen row again.
    void changed();

private:
    FieldLink *m_link;
    Dataset &m_list;
    QString m_keyField;
    DatasetModel *m_model = nullptr;
    bool m_listChanging = false;
};

} // namespace platform
