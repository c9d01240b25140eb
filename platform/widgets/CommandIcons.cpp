#include "platform/widgets/CommandIcons.h"

namespace platform {

QIcon commandIcon(const char *name)
{
    // The set is an icon theme in the resources; the desktop's own theme would mix styles.
    static const bool installed = [] {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral(":/icons"));
        QIcon::setThemeName(QStringLiteral("varnela"));
        return true;
    }();
    Q_UNUSED(installed);
    return QIcon::fromTheme(QLatin1String(name));
}

QIcon commandIcon(const QString &command, CommandIconTable table)
{
    for (const auto &[listed, icon] : table) {
        if (command == QLatin1String(listed))
            return commandIcon(icon);
    }
    return {};
}

} // namespace platform
