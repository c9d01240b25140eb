/*
 * Takes the option out of argv by compacting the array in place and puts its value in the
 * environment; argv[0] and unmatched arguments stay.
 */
#include "app/DatabaseOption.h"

#include <QByteArray>

#include <cstring>

int takeDatabaseOption(int argc, char *argv[])
{
    static constexpr char kOption[] = "--database";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, kOption) == 0 && i + 1 < argc) {
            qputenv("VARNELA_DATABASE", argv[++i]);
            continue;
        }
        if (std::strncmp(arg, kOption, sizeof kOption - 1) == 0 && arg[sizeof kOption - 1] == '=') {
            // The size, 11, counts the closing zero, so this skips exactly "--database=".
            qputenv("VARNELA_DATABASE", arg + sizeof kOption);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    return kept;
}
