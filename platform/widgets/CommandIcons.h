#pragma once

#include <QIcon>

namespace platform {

// The icon of a command by its desktop icon name ("document-new"). Every window takes its icons
// from the one set built into the program, so that the commands look alike on any desktop and
// scale with the screen. A name the set lacks gives a null icon.
QIcon commandIcon(const char *name);

} // namespace platform
