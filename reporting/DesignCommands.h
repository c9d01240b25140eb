#pragma once

// The main window's designer commands. The report keeps the template each command loaded
// (and, after a save in the designer, the saved one) until the next command loads another.
// `name` names the designer's preview and its files, as for printing (the current estimate).

class QWidget;
class QString;

namespace platform::report {
class Report;
}

// `nFREditClick`: a template chosen in the open dialog, loaded and designed; the report keeps
// its file name, so saving writes the same file. Cancel changes nothing.
void designChosenTemplate(platform::report::Report &report, const QString &workDir, const QString &name,
                          QWidget *parent);

// `nFRCreateClick`: the report emptied and its file name forgotten, so that saving the new
// template asks for a name; the designer opens with one page, "Page1".
void designNewTemplate(platform::report::Report &report, const QString &name, QWidget *parent);
