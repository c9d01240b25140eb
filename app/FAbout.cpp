/*
 * Checks the environment at program start and writes the first block of the run log. The window
 * stays out of sight and serves as parent for the messages. FormActivate() does the work once:
 * each problem it finds is told and leaves StartFailed set for the caller to look at, and the log
 * block is written whatever the checks found. Database has to be filled before that call, since
 * engineText() reads it.
 */
#include "app/FAbout.h"

#include "app/StartupChecks.h"
#include "app/Support.h"
#include "data/Data4.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Dialogs.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TAbout *About = nullptr;

TAbout::TAbout(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , Label1(new QLabel(this))
{
    setFixedSize(417, 32);
    setAttribute(Qt::WA_TranslucentBackground);
    Label1->setGeometry(8, 8, 404, 16);
    Label1->setText(QStringLiteral("Варнела"));
    Label1->hide();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    About = this;
}

// The file's engine by its version number; a server by its name and version.
QString TAbout::engineText(int fileEngine) const
{
    // The same location rule as the data module's, so that the log names the register the program
    // will work with.
    const QString store = TDM4::registerLocation(WorkDir, Database);
    if (!platform::isServerStore(store))
        return QString::number(fileEngine);
    try {
        // The connection is a temporary: it serves this one question and ends with the statement.
        return platform::PostgresConnection(store).engineName();
    } catch (const std::exception &) {
        // The data module's opening tells the user why.
        return QStringLiteral("PostgreSQL (сервер не відповідає)");
    }
}

void TAbout::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    // A problem sets the flag but does not return, so one start can tell the user of several at
    // once.
    StartFailed = false;
    Version = QStringLiteral("1.0.1.0");
    WorkDir = QDir::currentPath();

    // Stays 0 when the engine check fails, and the log of a file register then shows that 0.
    int engine = 0;
    try {
        engine = platform::engineVersion();
    } catch (const std::exception &) {
        platform::Dialogs::error(this,
                                 QStringLiteral("Увага, модуль BDE не встановлено, без якого\nпрограма не буде "
                                                "працювати !\nЗверніться до розробника ")
                                     + kSupportContact);
        StartFailed = true;
    }
    if (startup::pathTooLong(WorkDir)) {
        platform::Dialogs::warning(this,
                                   QStringLiteral("Увага, довжина шляху до робочої папки більш ніж 100 символів\n"
                                                  "Пропоную Вам скорегувати найменування папок або перенести "
                                                  "робочу папку в іншу папку !"));
        StartFailed = true;
    }
    if (startup::pathHasForbiddenCharacters(WorkDir)) {
        platform::Dialogs::warning(this,
                                   QStringLiteral("Увага, найменування папки(ів) має недопустимі символі\n"
                                                  "Пропоную Вам скорегувати найменування папок або перенести "
                                                  "робочу папку в іншу папку !"));
        StartFailed = true;
    }

    // Failures to open or write the log here are not told: the data module's first line is.
    m_log.open(WorkDir + QStringLiteral("/smeta.log"));
    // Each line has its own try: one that cannot be written does not keep the next ones out.
    const auto quietly = [this](const QString &line) {
        try {
            m_log.write(line);
        } catch (const std::exception &) {
        }
    };
    m_log.setOpen();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The whole list is built before the first line is written, so a slow server delays the block
    // here, inside engineText().
    for (const QString &line :
         {QStringLiteral("!Варнела ") + Version, startup::dateTimeLine(platform::now()),
          startup::operatingSystemLine(platform::systemVersion()),
          startup::screenLine(screen ? screen->size() : QSize()),
          QStringLiteral("Компьютер ") + platform::computerName(), QStringLiteral("BDE ") + engineText(engine),
          QStringLiteral("Путь ") + QDir::toNativeSeparators(WorkDir), QStringLiteral(" ")})
        quietly(line);
}
