/*
 * Runs the dialogs around copying the register to a file and putting it back from one. Both paths
 * ask first, then post pending edits, then do the work, so cancelling leaves unsaved typing as it
 * was.
 */
#include "app/RegisterCopies.h"

#include "data/Data4.h"
#include "data/RegisterBackup.h"
#include "platform/Errors.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Dialogs.h"

#include <QDir>

#include <optional>

namespace {

const QString kFilter = QStringLiteral("Реєстр Варнели (*.sqlite);;Усі файли (*)");

// What is being typed is part of the register that is copied or replaced.
void postPending(TDM4 &dm)
{
    for (platform::Dataset *d : dm.datasets()) {
        if (d->isActive())
            d->checkBrowseMode();
    }
}

} // namespace

QString backupWithDialog(TDM4 &dm, QWidget *parent)
{
    const QString proposed =
        QDir(backupFolder(dm.workDir()))
            .filePath(platform::now().toString(QStringLiteral("'smeta-'yyyy-MM-dd_HH-mm'.sqlite'")));
    // Made before the dialog opens, so that the proposed folder exists; it stays even when the
    // user cancels.
    QDir().mkpath(backupFolder(dm.workDir()));
    const QString file =
        platform::Dialogs::saveFileName(parent, QStringLiteral("Резервна копія реєстру"), proposed, kFilter);
    if (file.isEmpty())
        return {};
    postPending(dm);
    backupRegister(dm.database(), file);
    return QStringLiteral("Резервну копію реєстру записано в %1").arg(QDir::toNativeSeparators(file));
}

QString restoreWithDialog(TDM4 &dm, QWidget *parent)
{
    const QString file = platform::Dialogs::openFileName(parent, QStringLiteral("Відновити реєстр з копії"),
                                                         backupFolder(dm.workDir()), kFilter, backupKind);
    if (file.isEmpty())
        return {};
    // Optional, so that construction alone sits inside the try while the object lives on until
    // replace(); an error from replace() goes to the caller.
    std::optional<RegisterRestore> restore;
    try {
        restore.emplace(dm.database(), file);
    } catch (const platform::Error &e) {
        platform::Dialogs::error(parent, e.message());
        return {};
    }
    if (!platform::Dialogs::confirm(
            parent,
            QStringLiteral("Замінити весь реєстр даними з копії «%1»?\n"
                           "Поточний реєстр буде збережено в теці «%2».")
                .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(backupFolder(dm.workDir())))))
        return {};
    // Posted while the datasets are still open, since the next step closes them.
    postPending(dm);
    QString kept;
    dm.withDatasetsClosed([&] { kept = restore->replace(); });
    // Both paths go into one arg call, so a "%2" inside the first path is not taken for a
    // placeholder.
    return QStringLiteral("Реєстр відновлено з %1; попередній збережено в %2")
        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(kept));
}
