#pragma once

#include "platform/db/Dataset.h"

namespace platform {

// Puts a dataset's cursor back where it was when the guard was made, also when the work between
// fails. Given a key field, the row is found again by its key, so that a re-read in between does
// not matter. A restore that itself fails leaves the cursor where it is: the error of the work,
// if any, is the one the user needs to see.
class CursorGuard
{
public:
    explicit CursorGuard(Dataset &dataset, QString keyField = {})
        : m_dataset(dataset)
        , m_keyField(std::move(keyField))
        , m_row(dataset.recNo())
        , m_key(m_keyField.isEmpty() || !dataset.isActive() || dataset.isEmpty()
                    ? QVariant()
                    : dataset.fieldByName(m_keyField).value())
    {}
    ~CursorGuard()
    {
        try {
            if (!m_dataset.isActive())
                return;
            if (!m_keyField.isEmpty())
                m_dataset.locate(m_keyField, m_key);
            else if (m_row >= 0 && m_row < m_dataset.rowCount() && m_dataset.recNo() != m_row)
                m_dataset.moveTo(m_row);
        } catch (...) {
        }
    }
    CursorGuard(const CursorGuard &) = delete;
    CursorGuard &operator=(const CursorGuard &) = delete;

private:
    Dataset &m_dataset;
    QString m_keyField;
    int m_row;
    QVariant m_key;
};

} // namespace platform
