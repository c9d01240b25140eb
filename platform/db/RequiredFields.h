#pragma once

#include <QStringList>

namespace platform {

class Dataset;

// The one check every card makes before it saves: the first of `fields` that the current row
// leaves missing, or an empty text when all are there. A number or key is missing when it
// reads 0, a text when only blanks remain, a date when it is empty.
QString FirstMissingField(const Dataset &dataset, const QStringList &fields);

} // namespace platform
