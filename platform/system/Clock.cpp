/*
 * Gives the current local date and time, from a replaceable function when one is set.
 */
#include "platform/system/Clock.h"

namespace platform {

namespace {

std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

} // namespace

QDateTime now()
{
    const QDateTime local = clock() ? clock()() : QDateTime::currentDateTime();
    // Marked UTC so that later arithmetic meets no daylight-saving gap or repeated hour.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDate today() { return now().date(); }

void setClock(std::function<QDateTime()> c) { clock() = std::move(c); }

} // namespace platform
