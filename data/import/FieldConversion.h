#pragma once

// A value read from the previous program's table, made into what one of our fields keeps:
// texts to texts (within the field's size), whole numbers and numbers to numbers, dates and
// date-times to dates and date-times. An empty value stays empty.

#include "platform/db/FieldType.h"

#include <QString>
#include <QVariant>

struct FieldValue
{
    QVariant value;  // what the field gets
    QString refusal; // why the value does not fit the field; empty when it does
};

FieldValue convertForField(const QVariant &value, const platform::FieldDef &field);
