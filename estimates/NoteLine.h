#pragma once

// Adjustment lines: when a note of the collection row applies to a section's parameter
// value, and the line it writes.

#include <QString>
#include <QVariant>

class TDM4;

// Whether the condition `ServiceNote.ID_TypeValue` holds for the value `p` between the
// bounds `from` and `to`. Unknown conditions never hold; comparisons are exact.
bool noteConditionHolds(int condition, double p, double from, double to);

// The note's formula with its first "n" replaced by the value in the general number format
// (nothing when the value is empty), every "," turned into "." for the report's evaluator,
// and cut to the 100 characters `CostValue.Formula` holds.
QString noteFormula(const QString &formula, const QVariant &pValue);

// Writes the line of TbSrvNote's current note for the current section, over the section's
// adjustment line of the same kind and indicator when there is one.
void WriteNoteLine(TDM4 &dm, const QVariant &pValue);
