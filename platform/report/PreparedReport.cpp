/*
 * Collects the non-empty texts of one page in the order its items are stored, without sorting them
 * by position.
 */
#include "platform/report/PreparedReport.h"

#include <QStringList>

namespace platform::report {

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    const PreparedPage read = pages[std::size_t(page)];
    for (const PreparedItem &item : read.items)
        if (item.kind == ObjectKind::Text && !item.text.isEmpty())
            out << item.text;
    return out;
}

} // namespace platform::report
