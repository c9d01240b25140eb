#pragma once

// The main window's printing commands. The report keeps the template each command loaded
// until the next command loads another or empties it.

class QWidget;
class QString;

namespace platform::report {
class Report;
}

// `nPrintSmetaClick`: the folder's "Смета.fr3" (a missing file gives the empty report),
// prepared from the datasets as they stand and shown in the preview, which calls it `name`.
void printEstimate(platform::report::Report &report, const QString &workDir, const QString &name, QWidget *parent);

// `nFROpenClick`: the same with a template chosen in the open dialog; Cancel changes nothing.
void printWithChosenTemplate(platform::report::Report &report, const QString &workDir, const QString &name,
                             QWidget *parent);
