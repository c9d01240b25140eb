/*
 * Splits the --database option, in either of its spellings, from the other arguments, and words
 * the warning about a password inside the location it gave.
 */
#include "app/DatabaseOption.h"

#include "platform/db/ServerAddress.h"

#include <cstring>

int takeDatabaseOption(int argc, char *argv[], QString &given)
{
    static constexpr char kOption[] = "--database";
    int kept = 1;
    // Starts past argv[0]. When the option is repeated, the last location replaces the earlier
    // ones.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const char *location = nullptr;
        // A bare option as the last argument has no location: it stays in argv.
        if (std::strcmp(arg, kOption) == 0 && i + 1 < argc)
            location = argv[++i];
        else if (std::strncmp(arg, kOption, sizeof kOption - 1) == 0 && arg[sizeof kOption - 1] == '=')
            location = arg + sizeof kOption;
        if (location) {
            given = QString::fromLocal8Bit(location);
            continue;
        }
        argv[kept++] = argv[i];
    }
    // Without the option kept equals argc, so argv needs its usual terminating slot.
    argv[kept] = nullptr;
    return kept;
}

QString passwordOnCommandLineWarning(const QString &given)
{
    if (!platform::addressCarriesPassword(given))
        return {};
    return QStringLiteral("Адреса реєстру в командному рядку містить пароль, а командний рядок бачить кожен "
                          "користувач цього комп'ютера (наприклад, у списку процесів). Приберіть пароль з адреси "
                          "й тримайте його в ~/.pgpass, у змінній PGPASSWORD або у файлі служби (service=…).");
}
