#pragma once

// Which estimates price their sections by a collection or a collection row, told before the
// row is deleted: their sections would be left without prices.

#include <QString>
#include <QVariant>

namespace platform {
class Connection;
}

struct EstimateUse
{
    int count = 0;
    QString number; // of the estimate among them created last
};

// Estimates with a section whose `CostLnk.<linkField>` is `key`.
EstimateUse estimatesUsing(platform::Connection &c, const QString &linkField, const QVariant &key);

// The line put before a delete prompt; empty when no estimate uses the row.
QString estimateUseNote(const EstimateUse &use);
