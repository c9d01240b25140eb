#pragma once

// Qt's own texts (the standard buttons, the file and print dialogs, the text fields' menus) in
// Ukrainian, as the rest of the program speaks.

namespace platform {

// Installs Qt's Ukrainian translation (qtbase_uk from Qt's translations folder: Debian's
// qt6-translations-l10n, the folder beside the Windows program) and, over it, the few texts
// that file lacks or words otherwise than the program. False when Qt's file was not found; the
// program's additions are installed all the same.
bool installQtTexts();

} // namespace platform
