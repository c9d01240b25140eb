#pragma once

// One field of a dataset: its declaration, and typed access to its value in the dataset's
// active row. An empty field reads as null through value(), as 0 or "" through the typed
// readers.

#include "platform/db/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace platform {

class Dataset;

class Field
{
public:
    Field(Dataset &dataset, int index, const FieldDef &def, bool calculated);

    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    int index() const { return m_index; }
    Dataset &dataset() const { return m_dataset; }
    bool isCalculated() const { return m_calculated; }

    // Set through the dataset, which keeps them across re-opens.
    bool isReadOnly() const { return m_readOnly; }
    const QString &displayFormat() const { return m_displayFormat; }

    QVariant value() const;
    bool isNull() const;
    int asInteger() const;
    double asFloat() const;
    QString asString() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    // The value as a grid shows it: display format for numbers, short dates.
    QString displayText() const;

    // Converts to the field's type; a text of blanks only or "" clears a non-text field.
    // Throws DatabaseError naming the field when the value does not convert, when a text is
    // longer than the field, or when the dataset is not being edited.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

    // The value converted as setValue would store it. Throws like setValue.
    QVariant converted(const QVariant &value) const;
    // How a stored value of this field reads as text, and shows with the display format.
    QString textOf(const QVariant &value) const;
    QString displayTextOf(const QVariant &value) const;

private:
    friend class Dataset;

    // ORDER Field::Expected (kExpected in Field.cpp)
    enum class Expected { Integer, Real, Date, TooLarge };
    [[noreturn]] void conversionFailed(const QVariant &value, Expected expected) const;
    static Expected integerProblem(const QString &text);

    Dataset &m_dataset;
    int m_index;
    FieldDef m_def;
    bool m_calculated;
    bool m_readOnly = false;
    QString m_displayFormat;
};

} // namespace platform
