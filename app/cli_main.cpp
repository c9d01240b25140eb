// varnela-cli: the program's data and rules without windows, for automation, diagnostics
// and black-box tests. Like the program, it works on the current directory.

#include "app/DatabaseOption.h"
#include "app/DemoFolder.h"
#include "app/WorkingFolder.h"
#include "data/ChangeLog.h"
#include "data/Data4.h"
#include "data/EstimateCopy.h"
#include "data/RegisterBackup.h"
#include "data/RegisterMigration.h"
#include "data/import/ParadoxProcess.h"
#include "data/import/PreviousDataImport.h"
#include "estimates/EstimateCommands.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportSheet.h"
#include "platform/script/Script.h"
#include "platform/system/HelperProcess.h"
#include "platform/system/Locale.h"
#include "platform/system/QtNotes.h"
#include "platform/system/SystemFacts.h"
#include "reporting/EstimatePrinting.h"
#include "reporting/frxOriLib.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Opens the working folder's data as the program does and counts the rows of every table.
int check(TDM4 &dm, const QStringList &)
{
    dm.openDatasets([](const QString &group) { out() << group << Qt::endl; });
    for (const platform::TableDef &table : dm.database().schema().tables) {
        dm.QuerySQL.setSql(QStringLiteral("Select Count(*) From \"%1\"").arg(table.name));
        dm.QuerySQL.open();
        out() << table.name << ": " << dm.QuerySQL.field(0).asInteger() << Qt::endl;
        dm.QuerySQL.close();
    }
    return 0;
}

// Runs a report script with the program's library over the folder's data; WriteLn goes to
// stdout, an error to stderr as "FILE:line:col: message".
int runScript(TDM4 &dm, const QStringList &args)
{
    if (args.size() != 1)
        throw platform::Error(QStringLiteral("run-script needs one FILE"));
    const QString path = args.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    dm.openDatasets({});
    platform::script::Script script;
    script.setOutput([](const QString &line) { out() << line << Qt::endl; });
    try {
        script.compile(text);
        script.run();
    } catch (const platform::ScriptError &e) {
        out().flush();
        QTextStream(stderr) << path << ':' << e.line() << ':' << e.column() << ": " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

int usage();

// An option with a value ("--pdf FILE", "--pdf=FILE"), or without when it has no value's name.
QCommandLineOption option(const char *name, const char *valueName = nullptr)
{
    return valueName ? QCommandLineOption(QLatin1String(name), QString(), QLatin1String(valueName))
                     : QCommandLineOption(QLatin1String(name));
}

// Parses a command's arguments: false, for the usage to follow, when an option is unknown or
// lacks its value, or when other than `positional` arguments stand beside the options.
bool parseArguments(QCommandLineParser &parser, const QStringList &args, const QList<QCommandLineOption> &options,
                    qsizetype positional = 0)
{
    parser.addOptions(options);
    return parser.parse(QStringList{QStringLiteral("varnela-cli")} + args)
        && parser.positionalArguments().size() == positional;
}

// The number of "--estimate NUMBER", the only option; none when the arguments are not that.
std::optional<QString> estimateArgument(const QStringList &args)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, args, {option("estimate", "NUMBER")}) || !parser.isSet(QStringLiteral("estimate")))
        return std::nullopt;
    return parser.value(QStringLiteral("estimate"));
}

// An address on the command line that carries a password is warned of on stderr; true when it was.
bool warnOfPassword(const QString &address)
{
    const QString warning = passwordOnCommandLineWarning(address);
    if (!warning.isEmpty())
        QTextStream(stderr) << "varnela-cli: " << warning << Qt::endl;
    return !warning.isEmpty();
}

// The estimate with this number that was created last: numbers may repeat.
QVariant lastEstimateNumbered(TDM4 &dm, const QString &number)
{
    dm.QuerySQL.close();
    dm.QuerySQL.setSql(QStringLiteral("Select Max(ID_Cost) From Cost Where Cost_Number = :number"));
    dm.QuerySQL.setParamValue(QStringLiteral("number"), number);
    dm.QuerySQL.open();
    const QVariant id = dm.QuerySQL.field(0).value();
    dm.QuerySQL.close();
    return id;
}

// What a command that takes an estimate's number says when the register has none by it.
int noEstimateNumbered(const char *command, const QString &number)
{
    QTextStream(stderr) << "varnela-cli " << command << ": no estimate numbered \"" << number << '"' << Qt::endl;
    return 1;
}

// False when a section could not be priced; the sections go to stderr.
bool recalculateCurrent(TDM4 &dm)
{
    const std::vector<UnpricedSection> unpriced = recalculateEstimate(dm);
    const QString number = dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString();
    out() << number << ": " << dm.TbCostLnk.recordCount() << " sections" << Qt::endl;
    if (unpriced.empty())
        return true;
    out().flush();
    QTextStream(stderr) << "varnela-cli calc: " << number << ": " << unpricedSectionsText(unpriced) << Qt::endl;
    return false;
}

// Recalculates estimates as the calculation command does, after a price collection changed.
int calc(TDM4 &dm, const QStringList &args)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, args, {option("all"), option("estimate", "NUMBER")}))
        return usage();
    const bool all = parser.isSet(QStringLiteral("all"));
    const QString number = parser.value(QStringLiteral("estimate"));
    if (all == parser.isSet(QStringLiteral("estimate")))
        return usage();
    dm.openDatasets({});
    if (all) {
        bool priced = true;
        for (dm.TbCost.first(); !dm.TbCost.eof(); dm.TbCost.next())
            priced = recalculateCurrent(dm) && priced;
        return priced ? 0 : 1;
    }
    const QVariant id = lastEstimateNumbered(dm, number);
    if (id.isNull() || !dm.TbCost.locate(QStringLiteral("ID_Cost"), id))
        return noEstimateNumbered("calc", number);
    return recalculateCurrent(dm) ? 0 : 1;
}

// Prints the estimate with that number (the one created last), as the current estimate of
// the register, through the template (the folder's "Смета.fr3" unless given) into a PDF, a
// spreadsheet or both.
int print(TDM4 &dm, const QStringList &args)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, args,
                        {option("estimate", "NUMBER"), option("template", "FILE"), option("pdf", "OUT.pdf"),
                         option("xlsx", "OUT.xlsx")}))
        return usage();
    const QString number = parser.value(QStringLiteral("estimate")), pdf = parser.value(QStringLiteral("pdf")),
                  xlsx = parser.value(QStringLiteral("xlsx"));
    const QString templatePath = parser.isSet(QStringLiteral("template")) ? parser.value(QStringLiteral("template"))
                                                                          : defaultTemplatePath(QDir::currentPath());
    if (number.isEmpty() || (pdf.isEmpty() && xlsx.isEmpty()))
        return usage();
    // A report of no template has no pages: a file of none would pass for a printed estimate.
    if (!QFileInfo(templatePath).isFile()) {
        QTextStream(stderr) << "varnela-cli print: no template file \"" << QDir::toNativeSeparators(templatePath)
                            << "\" (give one with --template FILE, or put Смета.fr3 into the working folder)"
                            << Qt::endl;
        return 1;
    }
    dm.openDatasets({});
    const QVariant id = lastEstimateNumbered(dm, number);
    if (id.isNull() || !dm.TbCost.locate(QStringLiteral("ID_Cost"), id))
        return noEstimateNumbered("print", number);
    platform::report::PreparedReport prepared = prepareFromTemplate(dm, templatePath);
    prepared.name = estimateReportName(number);
    const std::pair<const QString &, void (*)(const platform::report::PreparedReport &, const QString &)> outputs[] = {
        {pdf, &platform::report::writePdf}, {xlsx, &platform::report::writeXlsx}};
    for (const auto &[path, write] : outputs) {
        if (path.isEmpty())
            continue;
        write(prepared, path);
        out() << path << ": " << prepared.pages.size() << " pages" << Qt::endl;
    }
    return 0;
}

// Fills an empty working folder with the demonstration data, calculated and priced by the
// folder's template, so the register shows their sums from the start.
int demo(TDM4 &dm, const QStringList &args)
{
    if (!args.isEmpty())
        return usage();
    createDemoFolder(dm);
    priceEveryEstimate(dm, defaultTemplatePath(dm.workDir()));
    out() << QStringLiteral("Демонстраційні дані записано / demonstration data written: ")
          << QDir::toNativeSeparators(dm.workDir()) << Qt::endl;
    return 0;
}

// Brings the previous program's tables over from FOLDER into the current folder's register:
// a line as each table is read through, then the closing table.
int importPrevious(TDM4 &dm, const QStringList &args)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, args, {option("replace"), option("time-limit", "SECONDS")}, 1))
        return usage();
    ImportOptions options;
    options.replace = parser.isSet(QStringLiteral("replace"));
    if (parser.isSet(QStringLiteral("time-limit"))) {
        bool number = false;
        const double seconds = parser.value(QStringLiteral("time-limit")).toDouble(&number);
        if (!number || seconds <= 0)
            return usage();
        options.stallLimit = std::chrono::milliseconds(qint64(seconds * 1000));
    }
    options.workDir = dm.workDir();
    options.progress = [](const ImportProgress &p) {
        if (p.finished)
            out() << QStringLiteral("[%1/%2] %3 (%4): прочитано рядків: %5")
                         .arg(p.table + 1)
                         .arg(p.tables)
                         .arg(p.name, p.fileName)
                         .arg(p.total)
                  << Qt::endl;
    };
    const ImportReport report = importPreviousData(dm.database(), parser.positionalArguments().first(), options);
    completeWorkingFolder(dm.workDir());
    out() << Qt::endl << closingTableText(report);
    for (const QString &note : missingFilesNotes(report))
        out() << note << Qt::endl;
    for (const RefusedRow &row : report.refusedRows)
        out() << QStringLiteral("Відмовлено: ") << refusedRowText(row) << Qt::endl;
    if (report.refusedRowCount > report.refusedRows.size())
        out() << QStringLiteral("… і ще відмовлених рядків: ") << report.refusedRowCount - report.refusedRows.size()
              << Qt::endl;
    if (!report.backupPath.isEmpty())
        out() << QStringLiteral("Попередній реєстр збережено в ") << QDir::toNativeSeparators(report.backupPath)
              << Qt::endl;
    return 0;
}

// Copies the estimate with that number (the one created last) as the copy command does, and
// prints the copy's number.
int copy(TDM4 &dm, const QStringList &args)
{
    const std::optional<QString> number = estimateArgument(args);
    if (!number)
        return usage();
    const QVariant id = lastEstimateNumbered(dm, *number);
    if (id.isNull())
        return noEstimateNumbered("copy", *number);
    const int copied = copyEstimate(dm, id.toInt());
    dm.QuerySQL.setSql(QStringLiteral("Select Cost_Number From Cost Where ID_Cost = :id"));
    dm.QuerySQL.setParamValue(QStringLiteral("id"), copied);
    dm.QuerySQL.open();
    out() << dm.QuerySQL.field(0).asString() << Qt::endl;
    return 0;
}

// Prints who made, changed, calculated, copied, imported or deleted the estimate with that number
// (the one created last, a deleted one's too) and when: one line a change, its columns
// separated by tabs.
int history(TDM4 &dm, const QStringList &args)
{
    const std::optional<QString> number = estimateArgument(args);
    if (!number)
        return usage();
    platform::Connection &c = dm.database().connection();
    const QVariant id = estimateNumbered(c, *number);
    if (id.isNull())
        return noEstimateNumbered("history", *number);
    out() << QStringLiteral("Час\tКористувач\tКомп'ютер\tДія\tПоля") << Qt::endl;
    for (const ChangeEntry &e : changeHistory(c, id.toInt()))
        out() << QStringList{e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.user, e.host, e.action, e.fields}
                     .join(QLatin1Char('\t'))
              << Qt::endl;
    return 0;
}

// Writes a copy of the register to FILE while it may be in use.
int backup(TDM4 &dm, const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    backupRegister(dm.database(), args[0]);
    out() << QStringLiteral("Резервну копію реєстру записано в ") << QDir::toNativeSeparators(args[0]) << Qt::endl;
    return 0;
}

// Replaces the register by the copy in FILE once the copy is checked, keeping the register
// that was there in the backup folder.
int restore(TDM4 &dm, const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    RegisterRestore restore(dm.database(), args[0]);
    const QString kept = restore.replace();
    dm.openDatasets({}); // the restored register opens, and an older one is brought up to date
    out() << QStringLiteral("Реєстр відновлено з ") << QDir::toNativeSeparators(args[0]) << Qt::endl;
    if (!kept.isEmpty())
        out() << QStringLiteral("Попередній реєстр збережено в ") << QDir::toNativeSeparators(kept) << Qt::endl;
    return 0;
}

// Copies a register from one store to another: a folder's file onto the server, or back.
int migrate(TDM4 &, const QStringList &args)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, args, {option("from", "FILE|URL"), option("to", "URL|FILE")}))
        return usage();
    const QString from = parser.value(QStringLiteral("from")), to = parser.value(QStringLiteral("to"));
    if (from.isEmpty() || to.isEmpty())
        return usage();
    if (!warnOfPassword(from))
        warnOfPassword(to);
    const QList<TableRows> counts = copyRegister(from, to);
    out() << QStringLiteral("%1 %2 %3")
                 .arg(QStringLiteral("Таблиця"), -16)
                 .arg(QStringLiteral("Прочитано"), 10)
                 .arg(QStringLiteral("Записано"), 10)
          << Qt::endl;
    for (const TableRows &c : counts)
        out() << QStringLiteral("%1 %2 %3").arg(c.table, -16).arg(c.from, 10).arg(c.to, 10) << Qt::endl;
    out() << QStringLiteral("Реєстр скопійовано в ") << platform::storeDisplayName(to) << Qt::endl;
    return 0;
}

// Creates the register's schema or brings it up to this program's version, as the register's
// owner; says what it did.
int upgrade(TDM4 &dm, const QStringList &args)
{
    if (!args.isEmpty())
        return usage();
    platform::Database &database = dm.database();
    database.connection();
    const QString where = platform::storeDisplayName(database.path());
    const int version = database.schema().version;
    const std::optional<int> from = database.settledFrom();
    if (!from)
        out() << QStringLiteral("Реєстр \"%1\" уже має поточну версію схеми %2: нічого не змінено")
                     .arg(where, QString::number(version));
    else if (*from == 0)
        out() << QStringLiteral("Реєстр \"%1\" створено: версія схеми %2").arg(where, QString::number(version));
    else
        out() << QStringLiteral("Реєстр \"%1\" оновлено з версії схеми %2 до %3")
                     .arg(where, QString::number(*from), QString::number(version));
    out() << Qt::endl;
    return 0;
}

struct Command
{
    const char *name;
    const char *arguments;
    const char *help;
    std::function<int(TDM4 &, const QStringList &)> run;
    bool laysOutText = false; // needs fonts, so a GUI application, though never a display
};

const Command kCommands[] = {
    {"check", "", "open the data of the current folder and count the rows of every table", check},
    {"run-script", " FILE", "run a report script with the program's functions; WriteLn to stdout", runScript},
    {"calc", " --estimate NUMBER | --all",
     "recalculate the estimate with that number (the one created last) or every estimate", calc},
    {"demo", "", "fill the empty current folder with the demonstration data, calculated and priced", demo, true},
    {"print", " --estimate NUMBER [--template FILE] [--pdf OUT.pdf] [--xlsx OUT.xlsx]",
     "print the estimate with that number (the one created last) through the template into a PDF and/or a spreadsheet",
     print, true},
    {"import", " FOLDER [--replace] [--time-limit SECONDS]",
     "bring the previous program's tables over from FOLDER into the empty register (or replace it, keeping a copy); "
     "a table whose reading makes no progress for SECONDS (20 unless given) is refused as damaged",
     importPrevious},
    {"copy", " --estimate NUMBER",
     "copy the estimate with that number (the one created last); prints the copy's number", copy},
    {"history", " --estimate NUMBER",
     "print who made, changed, calculated, copied, imported or deleted the estimate with that number, and when",
     history},
    {"backup", " FILE", "write a copy of the register to FILE", backup},
    {"migrate", " --from FILE|URL --to URL|FILE",
     "copy a register into an empty one: a folder's smeta.sqlite onto a PostgreSQL server, or back into a file",
     migrate},
    {"upgrade", "",
     "create the register's tables or bring them up to this program's version (the register's owner runs it)", upgrade},
    {"restore", " FILE", "replace the register by the checked copy in FILE, keeping the present one in backup/",
     restore},
};

int usage()
{
    QTextStream err(stderr);
    err << "Usage: varnela-cli [--database postgresql://HOST/DBNAME] COMMAND (in the working folder)\n";
    for (const Command &c : kCommands)
        err << "  " << c.name << c.arguments << "  " << c.help << '\n';
    err << "Never put the password into --database: every user of the computer sees the command line.\n"
           "Keep it in ~/.pgpass, in PGPASSWORD or in a service file (--database service=NAME).\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    platform::passOverMissingRuntimeFolder();
    QString database;
    argc = takeDatabaseOption(argc, argv, database);
    warnOfPassword(database);
    const auto *command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const Command &c) { return argc > 1 && qstrcmp(argv[1], c.name) == 0; });
    const bool laysOutText = command != std::end(kCommands) && command->laysOutText;
    if (laysOutText && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's windowless platform finds fonts by the system's own configuration only on Linux.
    if (laysOutText && qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !platform::fontFolder().isEmpty())
        qputenv("QT_QPA_FONTDIR", platform::fontFolder().toUtf8());
    std::unique_ptr<QCoreApplication> app;
    if (laysOutText)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    platform::initLocaleFromSystem();
    frxOriLibInitialization();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    // The import's reader of one table, in a process of its own; it needs no register.
    if (args.size() == 2 && args[0] == QLatin1String("read-paradox")) {
        platform::makeStandardOutputBinary();
        QFile frames;
        if (!frames.open(stdout, QIODevice::WriteOnly))
            return 1;
        return writeParadoxFrames(args[1], frames) ? 0 : 1;
    }
    for (const Command &c : kCommands) {
        if (args.first() != QLatin1String(c.name))
            continue;
        try {
            TDM4 dm(QDir::currentPath(), database);
            return c.run(dm, args.mid(1));
        } catch (const std::exception &e) {
            out().flush();
            QTextStream(stderr) << "varnela-cli " << c.name << ": " << QString::fromUtf8(e.what()) << Qt::endl;
            return 1;
        }
    }
    return usage();
}
