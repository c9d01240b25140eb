#include "app/DatabaseOption.h"
#include "app/FAbout.h"
#include "app/Fmain.h"
#include "app/StartupBackup.h"
#include "app/WorkingFolder.h"
#include "data/Data4.h"
#include "platform/system/Locale.h"
#include "platform/system/QtNotes.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/QtTexts.h"

#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    platform::passOverMissingRuntimeFolder();
    QString database;
    argc = takeDatabaseOption(argc, argv, database);
    const QString passwordWarning = passwordOnCommandLineWarning(database);
    if (!passwordWarning.isEmpty())
        QTextStream(stderr) << "varnela: " << passwordWarning << Qt::endl;
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnela"));
    QApplication::setOrganizationName(QStringLiteral("Varnela"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnela.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("varnela"));
    platform::initLocaleFromSystem();
    platform::installQtTexts();

    auto about = std::make_unique<TAbout>();
    about->Database = database;
    about->show();
    about->FormActivate();
    about->repaint();
    // A run log that cannot be written is the data module's to tell; an early end
    // must not turn it into a crash.
    const auto closeLog = [&] {
        try {
            about->CloseLog();
        } catch (const std::exception &) {
        }
    };
    if (about->StartFailed) {
        closeLog();
        return 1;
    }

    // Two copies on one folder's file would each believe their own view of the register; the lock
    // goes with the process, so a crash leaves none behind. A server's register is shared by
    // design: the server keeps its users apart.
    TDM4 dm(about->WorkDir, database);
    const bool localFile = !dm.database().isServer();
    QLockFile lock(about->WorkDir + QStringLiteral("/smeta.lock"));
    lock.setStaleLockTime(0);
    // A folder that cannot be written holds no lock, nor can a crashed copy's lock be taken
    // over there: that is no second copy (none could write there either), and the start goes on.
    if (localFile && !lock.tryLock(0) && lock.error() == QLockFile::LockFailedError
        && QFileInfo(about->WorkDir).isWritable()) {
        platform::Dialogs::error(nullptr,
                                 QStringLiteral("Ця робоча папка вже відкрита іншою копією програми Варнела:\n")
                                     + about->WorkDir
                                     + QStringLiteral("\nПерейдіть до неї або закрийте її і запустіть знову."));
        closeLog();
        return 1;
    }
    completeWorkingFolder(about->WorkDir);
    // The server's register is backed up on the server (pg_dump), not by each user's copy.
    const QString backupWarning = localFile ? backupAtStart(about->WorkDir) : QString();

    QApplication::setApplicationDisplayName(QStringLiteral("Варнела"));
    TMain main;
    platform::guarded(
        [&] { dm.DataModuleCreate([&](const QString &line) { About->WriteLog(line); }, [&] { About->CloseLog(); }); });
    main.attachData(dm);
    about.reset();
    if (!backupWarning.isEmpty())
        main.statusBar()->showMessage(backupWarning);
    main.showMaximized();
    // A desktop user reads no terminal: the warning shows over the window that has just opened.
    if (!passwordWarning.isEmpty())
        QTimer::singleShot(0, &main, [&] { platform::Dialogs::warning(&main, passwordWarning); });
    return QApplication::exec();
}
