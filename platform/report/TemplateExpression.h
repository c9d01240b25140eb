#pragma once

// Texts and expressions as templates write them, turned into the script language.
//
//   "Рахунок № [<Orders."Number">]"   literal parts and [expressions]
//   <Orders."Number">                  a field of a report dataset, by user name
//   <Page>, <TotalPages>               a variable of the report
//   SUM(<Lines."Sum">, MasterData1)    an aggregate over the rows a data band printed;
//                                      also COUNT(Band), MIN, MAX and AVG

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace platform::report {

struct TextPart
{
    bool expression = false;
    QString text;
};

// Splits a text at its [ ] pairs; brackets inside quotes or nested brackets stay in the part.
QList<TextPart> splitText(const QString &text);

struct Aggregate
{
    enum Function { Sum, Count, Min, Max, Avg };
    Function function = Sum;
    QString expression; // already in the script language; empty for COUNT
    QString band;
};

class TemplateExpression
{
public:
    // Names of the data bands: only a call whose last argument names one is an aggregate, so
    // the script's own Min and Max of two numbers keep working.
    explicit TemplateExpression(QSet<QString> dataBands)
        : m_dataBands(std::move(dataBands))
    {}

    // Appends the aggregates it finds and calls "ReportAggregate(i)" for each.
    QString translate(const QString &expression, std::vector<Aggregate> &aggregates) const;

private:
    QSet<QString> m_dataBands; // lower case
};

} // namespace platform::report
