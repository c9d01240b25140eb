#pragma once

#include <QIcon>

#include <span>
#include <utility>

namespace platform {

// The icon of a command by its desktop icon name ("document-new"). Every window takes its icons
// from the one set built into the program, so that the commands look alike on any desktop and
// scale with the screen. A name the set lacks gives a null icon.
QIcon commandIcon(const char *name);

// A window's commands and the icon names they show: {command, icon name}.
using CommandIconTable = std::span<const std::pair<const char *, const char *>>;

// The icon the table gives the command; none for a command it does not list.
QIcon commandIcon(const QString &command, CommandIconTable table);

} // namespace platform
