#pragma once

// The parameter editor's value list without its window: the rows shown for the selected
// section's parameters, and the typed texts written back into them.

#include "estimates/ParameterChoices.h"

#include <QList>

class TDM4;

struct ParameterListRow
{
    QString key;  // the kind's name
    QString text; // the value as shown
    ParameterRow parameter;
};

// A row for each parameter of TbCostLnk's current section, in order; a parameter whose kind
// is missing from TypeParameter gets none.
QList<ParameterListRow> loadParameterRows(TDM4 &dm);

// Writes texts[n] into the n-th parameter that loadParameterRows gave a row, for as many
// texts as there are. A text that does not read as a number stops the storing there: the
// error passes to the caller, the parameters before it stay stored.
void storeParameterTexts(TDM4 &dm, const QStringList &texts);
