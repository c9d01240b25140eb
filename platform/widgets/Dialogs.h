#pragma once

// Every message box, modal window and file dialog of the program passes through here, so that
// tests can answer them in place of a person.

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace platform {

class DialogDriver
{
public:
    enum class Kind { Error, Warning, Confirm };

    virtual ~DialogDriver() = default;
    // The answer to a message box: true for OK.
    virtual bool message(Kind kind, const QString &text) = 0;
    // Plays the user's part in a modal window, which is shown while this runs; returns the
    // window's result.
    virtual int modal(QDialog &dialog) = 0;
    // An empty text for Cancel.
    virtual QString fileName(const QString &caption, const QString &filter, bool save) = 0;
    // A folder, answered as a file name is unless a driver tells them apart.
    virtual QString folderName(const QString &caption) { return fileName(caption, QString(), false); }
};

namespace Dialogs {

// An error box with one OK button.
void error(QWidget *parent, const QString &text);
// A warning box with one OK button.
void warning(QWidget *parent, const QString &text);
// A confirmation box with OK and Cancel; true for OK.
bool confirm(QWidget *parent, const QString &text);
int showModal(QDialog &dialog);
// "Гаразд" and "Скасувати" for a dialog of the program's own, accepting and rejecting it.
QDialogButtonBox *okCancelButtons(QDialog &dialog);
// `kindOf` names what a file is, in place of its type (an empty text keeps the type).
QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                     const std::function<QString(const QString &path)> &kindOf = {});
QString saveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
// A name typed without the extension gets it, as the save dialog's filter promised.
QString withSuffix(QString path, const QString &suffix);
// An existing folder; an empty text for Cancel.
QString folderName(QWidget *parent, const QString &caption, const QString &folder);

// Null gives the real dialogs back.
void setDriver(DialogDriver *driver);

} // namespace Dialogs

} // namespace platform
