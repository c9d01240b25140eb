#pragma once

#include <QObject>
#include <QString>

namespace platform {

class DataSource;
class Field;

// Binds one control to one field of a data source's current row: tells the control when to
// show the value again, and writes what the user typed.
class FieldLink : public QObject
{
    Q_OBJECT

public:
    FieldLink(DataSource &source, const QString &fieldName, QObject *parent);

    Field *field() const;
    bool isEditing() const;
    QString text() const;
    QString displayText() const;
    // Puts the dataset into editing, as typing into a bound control does.
    void beginEdit();
    // Writes the text into the field; throws what the field throws for a value it refuses.
    void store(const QString &text);
    // As store, but a refused value is reported. False then.
    bool write(const QString &text);

signals:
    void changed();
    // Store what is typed now: the row is about to be posted or left. A refused value throws
    // out of the handler, which stops the post or the move so the user can mend it.
    void commitRequested();

private:
    DataSource &m_source;
    QString m_fieldName;
};

} // namespace platform
