#pragma once

// A data module with a small price collection and one estimate, filled by SQL as the
// collection windows would leave it, and readers of what the operations wrote.

#include "tests/support/DataModuleFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SqlRows.h"

#include <QStringList>

class EstimateFixture : public DataModuleFixture
{
protected:
    // Re-reads every open dataset, masters first, as after a start of the program.
    void reload()
    {
        for (platform::Dataset *d : dm.datasets()) {
            if (d->isActive())
                d->refresh();
        }
    }

    void exec(const char *statement) { sql(QString::fromUtf8(statement)); }

    // Makes the estimate with this key current and its section with this number selected.
    void select(int idCost, int sectionNumber = 0)
    {
        reload();
        ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), idCost));
        if (sectionNumber > 0) {
            ASSERT_TRUE(dm.TbCostLnk.locate(QStringLiteral("Number"), sectionNumber));
        }
    }

    int selectedSection() { return dm.TbCostLnk.fieldByName(QStringLiteral("ID_CostLnk")).asInteger(); }

    QStringList rows(const QString &statement) { return sqlRows(dm.database().connection(), statement); }

    // Value lines of a section: kind|indicator|rate row|parameter kind|name|A|B|DaysA|DaysB|
    // ParamA|ParamB|Formula|Kof, base line first.
    QStringList lines(int idCostLnk)
    {
        return rows(QStringLiteral("SELECT ID_TypeValue, ID_TypeCalc, ID_ServiceTbl, ID_TypeParameter, Name, A, B, "
                                   "DaysA, DaysB, ParamA, ParamB, Formula, Kof FROM CostValue WHERE ID_CostLnk = %1 "
                                   "ORDER BY ID_TypeValue, ID_TypeParameter, ID_TypeCalc")
                        .arg(idCostLnk));
    }

    // Parameter rows of a section: kind|number|name|value, in number order.
    QStringList parameterRows(int idCostLnk)
    {
        return rows(QStringLiteral("SELECT ID_TypeParameter, Number, Name, PValue FROM CostParam "
                                   "WHERE ID_CostLnk = %1 ORDER BY Number")
                        .arg(idCostLnk));
    }
};
