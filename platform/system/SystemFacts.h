#pragma once

// What the start-up tells of the system it runs on. Each system answers in a file of its own
// (SystemFacts_windows.cpp, SystemFacts_posix.cpp).

#include <QString>

namespace platform {

struct SystemVersion
{
    enum class Family { Windows9x, WindowsNT, Other };
    Family family = Family::Other;
    QString otherName; // what a system of no Windows family calls itself ("Windows", "Linux")
    int major = 0;
    int minor = 0;
    unsigned build = 0; // as the system gives it, all its bits
    QString servicePack;
};

SystemVersion systemVersion();

// The computer's name: on Windows the registry's "ComputerName" value, elsewhere the host
// name; empty when it cannot be read.
QString computerName();

// The name the user logged in to the system with; empty when it cannot be read.
QString userName();

// The folder of the system's fonts where Qt's windowless platform must be told it (Windows);
// empty where the system's font configuration finds them.
QString fontFolder();

} // namespace platform
