#pragma once

// The one clock the program reads "today" and "now" from, so that tests can stop it.

#include <QDateTime>

#include <functional>

namespace platform {

// Local date and time, naive (its fields as the wall clock shows them).
QDateTime now();
QDate today();

// Replaces the clock; an empty function restores the system's.
void setClock(std::function<QDateTime()> clock);

} // namespace platform
