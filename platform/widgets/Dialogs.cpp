#include "platform/widgets/Dialogs.h"

#include "platform/system/Locale.h"
#include "platform/widgets/BusyCursor.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <cstdio>

namespace platform::Dialogs {

namespace {

// Null means the real dialogs. The pointer is not owned: whoever sets a driver must keep it alive
// until it is replaced or cleared.
DialogDriver *g_driver = nullptr;

// May still be null when no window of the program is active; the dialog then opens without a
// parent.
QWidget *owner(QWidget *parent) { return parent ? parent : QApplication::activeWindow(); }

bool box(QWidget *parent, DialogDriver::Kind kind, const QString &text)
{
    const UsersTurn turn;
    if (g_driver)
        return g_driver->message(kind, text);
    // With no screen at all nobody could read the box or press its button: the text goes to
    // the error output, and the answer is OK for a message and Cancel for a question, so
    // that nothing is destroyed unasked.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
        return kind != DialogDriver::Kind::Confirm;
    }
    QMessageBox box(owner(parent));
    box.setText(text);
    switch (kind) {
    case DialogDriver::Kind::Error:
        box.setWindowTitle(QStringLiteral("Помилка"));
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case DialogDriver::Kind::Warning:
        box.setWindowTitle(QStringLiteral("Увага"));
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case DialogDriver::Kind::Confirm:
        box.setWindowTitle(QStringLiteral("Підтвердження"));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    }
    return box.exec() == QMessageBox::Ok;
}

// In the program's own words and numbers: Qt's writes "KiB" whatever the language.
QString sizeText(qint64 bytes)
{
    static const char *const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024)
        return QStringLiteral("%1 Б").arg(bytes);
    double size = double(bytes) / 1024;
    int unit = 0;
    for (; size >= 1024 && unit < 3; ++unit)
        size /= 1024;
    return QString::number(size, 'f', 1).replace(QLatin1Char('.'), decimalSeparator()) + QLatin1Char(' ')
        + QString::fromUtf8(units[unit]);
}

// Qt's own file dialog writes sizes and dates in the system's locale, English where the system
// names none; it shows the program's dates and sizes instead, and the caller's name of what a
// file is.
class ProgramFileDetails : public QIdentityProxyModel
{
public:
    ProgramFileDetails(std::function<QString(const QString &)> kindOf, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_kindOf(std::move(kindOf))
    {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: return files->isDir(source) ? QString() : sizeText(files->size(source));
        case 2:
            if (m_kindOf && !files->isDir(source))
                if (const QString kind = m_kindOf(files->filePath(source)); !kind.isEmpty())
                    return kind;
            break;
        case 3: {
            const QDateTime modified = files->lastModified(source);
            return formatShortDate(modified.date()) + QLatin1Char(' ')
                + modified.time().toString(QStringLiteral("HH:mm"));
        }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    std::function<QString(const QString &)> m_kindOf;
};

QString fileDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                   QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                   const std::function<QString(const QString &)> &kindOf = {})
{
    QFileDialog dialog(owner(parent), caption, folder, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    // A native dialog (Windows') speaks the system's language and takes no model.
    dialog.setProxyModel(new ProgramFileDetails(kindOf, &dialog));
    // Room for a backup's long name, its size, its kind and date side by side.
    const QFontMetrics text = dialog.fontMetrics();
    dialog.resize(dialog.sizeHint().expandedTo(QSize(text.averageCharWidth() * 160, text.height() * 28)));
    // Its columns were measured for Qt's own, shorter texts. Qt keeps the columns' state for every
    // Qt program of the user: they are left to be sized by hand again, as Qt's are.
    QHeaderView *columns = dialog.findChild<QTreeView *>() ? dialog.findChild<QTreeView *>()->header() : nullptr;
    const auto sizing = [&](QHeaderView::ResizeMode mode) {
        for (int column = 0; columns && column < 4; ++column)
            columns->setSectionResizeMode(column, mode);
    };
    sizing(QHeaderView::ResizeToContents);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    sizing(QHeaderView::Interactive);
    return chosen ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

void error(QWidget *parent, const QString &text) { box(parent, DialogDriver::Kind::Error, text); }

void warning(QWidget *parent, const QString &text) { box(parent, DialogDriver::Kind::Warning, text); }

bool confirm(QWidget *parent, const QString &text) { return box(parent, DialogDriver::Kind::Confirm, text); }

QDialogButtonBox *okCancelButtons(QDialog &dialog)
{
    // The dialog owns the buttons; the caller only has to place them in its layout.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Гаразд"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Скасувати"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

int showModal(QDialog &dialog)
{
    const UsersTurn turn;
    if (!g_driver)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const int result = g_driver->modal(dialog);
    dialog.hide();
    return result;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                     const std::function<QString(const QString &)> &kindOf)
{
    const UsersTurn turn;
    if (g_driver)
        return g_driver->fileName(caption, filter, false);
    return fileDialog(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, kindOf);
}

QString withSuffix(QString path, const QString &suffix)
{
    // The suffix comes without its dot: with "txt", "plan" becomes "plan.txt", "plan.TXT" stays,
    // and "plan.v2" becomes "plan.v2.txt". An empty path stays empty, so it still means Cancel.
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + suffix;
    return path;
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    const UsersTurn turn;
    if (g_driver)
        return g_driver->fileName(caption, filter, true);
    return fileDialog(parent, caption, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString folderName(QWidget *parent, const QString &caption, const QString &folder)
{
    const UsersTurn turn;
    if (g_driver)
        return g_driver->folderName(caption);
    return fileDialog(parent, caption, folder, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

void setDriver(DialogDriver *driver) { g_driver = driver; }

} // namespace platform::Dialogs
