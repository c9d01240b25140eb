#pragma once

// What a calculation could not price, told to the user instead of a silent 0,00.

#include "estimates/RateRowSelection.h"

#include <QString>
#include <QVariant>

#include <vector>

struct UnpricedSection
{
    enum class Missing { Collection, CollectionRow, RateTable, RateRow };

    int number = 0; // the section's `CostLnk.Number`
    QString name;   // and its `Name`, as the register shows them
    Missing missing = Missing::RateRow;
    QVariant key;           // the collection's or collection row's key that is gone
    SelectionValues values; // what selected no rate row
};

// One line per section, under a heading; empty when every section was priced.
QString unpricedSectionsText(const std::vector<UnpricedSection> &sections);
