/*
 * Writes the area of the current TbCost row, scaled by parameter kind, into matching TbCostParam
 * rows; the TbCostLnk and TbCostParam cursors are moved and not put back.
 */
#include "estimates/AreaParameters.h"

#include "data/Data4.h"

void updateAreaParameters(TDM4 &dm)
{
    const double area = dm.TbCost.fieldByName(QStringLiteral("Area")).asFloat();
    for (dm.TbCostLnk.first(); !dm.TbCostLnk.eof(); dm.TbCostLnk.next()) {
        for (dm.TbCostParam.first(); !dm.TbCostParam.eof(); dm.TbCostParam.next()) {
            const QVariant kind = dm.TbTypeParameter.lookup(
                QStringLiteral("ID_TypeParameter"),
                dm.TbCostParam.fieldByName(QStringLiteral("ID_TypeParameter")).value(), QStringLiteral("ID_TypeValue"));
            if (kind.isNull())
                continue;
            double value = 0;
            // An area of 25000 gives 25000 for kind 8, 2.5 for 9 and 0.0025 for 10.
            switch (kind.toInt()) {
            case 8: value = area; break;
            case 9: value = area / 10000; break;
            case 10: value = area / 10000 / 1000; break;
            // Continues the row loop, so a row of another kind is never edited.
            default: continue;
            }
            dm.TbCostParam.edit();
            dm.TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(value);
            dm.TbCostParam.post();
        }
    }
}
