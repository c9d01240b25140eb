#pragma once

// The drop-down choices and the explanation that the parameter editor offers for one
// parameter row of a section: values from the section's rate table or notes, the
// collection's categories, and the fixed choices of the kind's format.

#include <QStringList>

class TDM4;

namespace platform {
class Query;
}

// One parameter row of a section, as the choices need it.
struct ParameterRow
{
    int idServiceList = 0; // the section's collection row
    int number = 0;        // below 10 from the row's parameters, from 10 on from its notes
    int kind = 0;          // ID_TypeParameter
    int format = 0;        // the kind's ID_TypeValue
};

struct ParameterChoices
{
    QStringList choices;
    QString explanation;
};

// Runs at most one query, through `query`; moves the collection-row view and its details.
ParameterChoices buildParameterChoices(TDM4 &dm, platform::Query &query, const ParameterRow &row);

// The rows of `sql` as choices: the second column where both are filled (a range is offered
// by its upper bound), else the first. Fewer than two rows offer nothing.
QStringList FillPickList(platform::Query &query, const QString &sql);

// A category's name on one line, its blanks evened out.
QString categoryChoiceText(QString name);
