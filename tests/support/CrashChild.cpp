// crash_child: works on a working folder's data as the program does, and tells on stdout,
// one line at a time, each step that has returned. The crash-safety test kills it at random
// moments and then checks that the file holds everything that was told.
//
//   crash_child post FOLDER     estimates, sections, parameters and value lines, for ever:
//                               "cost ID", "lnk ID", "param ID", "value ID", "edit ID"
//   crash_child first FOLDER    as post, after "opening" just before it opens the data, so
//                               that kills can be aimed at the creating of a new register
//   crash_child fill FOLDER N   N whole estimates (3 sections, each with 2 parameters and
//                               2 value lines), then "filled" and a normal end
//   crash_child delete FOLDER   deletes estimates from the first, with their cascades:
//                               "deleted ID", then "empty" and waits for its kill
//   crash_child save FOLDER     with the main window: an estimate with a section and a
//                               parameter, then the Save command; "saved COST LNK PARAM"
//   crash_child demo FOLDER     the demonstration data, calculated, then "demo"
//   crash_child calc FOLDER     recalculates every estimate in turn, for ever: "calc ID"
//   crash_child copy FOLDER     copies the first estimate over and over: "copied ID"
//   crash_child restore FOLDER FILE
//                               opens the data ("opened"), restores the register from the copy
//                               FILE ("restored") and waits for its kill
//   crash_child import FOLDER PARADOX
//                               imports the previous program's tables, replacing what the
//                               register holds: "read TABLE ROWS" as it goes, then "imported"
//                               and waits for its kill

#include "app/DemoFolder.h"
#include "app/Fmain.h"
#include "data/Data4.h"
#include "data/EstimateCopy.h"
#include "data/RegisterBackup.h"
#include "data/import/PreviousDataImport.h"
#include "estimates/EstimateCommands.h"
#include "platform/system/Locale.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Unbuffered, so that a line on the pipe means its step has returned and nothing told is
// held back in the process when it dies.
void tell(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n <= 0)
            _exit(3);
        done += n;
    }
}

int key(platform::Dataset &d, const char *field) { return d.fieldByName(QString::fromLatin1(field)).asInteger(); }

// One estimate with its sections, each with its parameters and value lines, posted row by
// row through the data module's datasets; `told` tells each post.
int postEstimate(TDM4 &dm, int sections, int params, int values, bool told, int serial)
{
    dm.TbCost.append();
    dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Замовник %1").arg(serial));
    dm.TbCost.fieldByName(QStringLiteral("Address")).setValue(QStringLiteral("вул. Садова, %1").arg(serial));
    dm.TbCost.post();
    const int cost = key(dm.TbCost, "ID_Cost");
    if (told)
        tell(QStringLiteral("cost %1").arg(cost));
    for (int s = 0; s < sections; ++s) {
        dm.TbCostLnk.append();
        dm.TbCostLnk.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("Розділ %1").arg(s + 1));
        dm.TbCostLnk.post();
        if (told)
            tell(QStringLiteral("lnk %1").arg(key(dm.TbCostLnk, "ID_CostLnk")));
        for (int p = 0; p < params; ++p) {
            dm.TbCostParam.append();
            dm.TbCostParam.fieldByName(QStringLiteral("PValue")).setValue(1.5 + p);
            dm.TbCostParam.post();
            if (told)
                tell(QStringLiteral("param %1").arg(key(dm.TbCostParam, "ID_CostParam")));
        }
        for (int v = 0; v < values; ++v) {
            dm.TbCostValue.append();
            dm.TbCostValue.fieldByName(QStringLiteral("ID_TypeValue")).setValue(v + 1);
            dm.TbCostValue.post();
            if (told)
                tell(QStringLiteral("value %1").arg(key(dm.TbCostValue, "ID_CostValue")));
        }
    }
    return cost;
}

int post(TDM4 &dm)
{
    dm.openDatasets({});
    for (int serial = 1;; ++serial) {
        const int cost = postEstimate(dm, 2, 2, 1, true, serial);
        // An edit of a row already on disk: the told one must be what the file holds.
        dm.TbCost.locate(QStringLiteral("ID_Cost"), cost);
        dm.TbCost.edit();
        dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Змінено"));
        dm.TbCost.post();
        tell(QStringLiteral("edit %1").arg(cost));
    }
}

int fill(TDM4 &dm, int count)
{
    dm.openDatasets({});
    for (int i = 0; i < count; ++i)
        postEstimate(dm, 3, 2, 2, false, i);
    tell(QStringLiteral("filled"));
    return 0;
}

int deleteAll(TDM4 &dm)
{
    dm.openDatasets({});
    for (dm.TbCost.first(); !dm.TbCost.isEmpty(); dm.TbCost.first()) {
        const int cost = key(dm.TbCost, "ID_Cost");
        dm.TbCost.deleteRecord();
        tell(QStringLiteral("deleted %1").arg(cost));
    }
    tell(QStringLiteral("empty"));
    // The kill is the only end, however soon the rows ran out.
    for (;;)
        pause();
}

int save(TDM4 &dm)
{
    TMain main;
    dm.DataModuleCreate([](const QString &) {}, [] {});
    main.attachData(dm);
    for (int serial = 1;; ++serial) {
        const int cost = postEstimate(dm, 1, 1, 0, false, serial);
        const int lnk = key(dm.TbCostLnk, "ID_CostLnk");
        const int param = key(dm.TbCostParam, "ID_CostParam");
        main.tbSaveClick();
        tell(QStringLiteral("saved %1 %2 %3").arg(cost).arg(lnk).arg(param));
    }
}

int calc(TDM4 &dm)
{
    dm.openDatasets({});
    for (;;) {
        for (dm.TbCost.first(); !dm.TbCost.eof(); dm.TbCost.next()) {
            recalculateEstimate(dm);
            tell(QStringLiteral("calc %1").arg(key(dm.TbCost, "ID_Cost")));
        }
    }
}

int copyFirst(TDM4 &dm)
{
    dm.openDatasets({});
    dm.TbCost.first();
    const int original = key(dm.TbCost, "ID_Cost");
    for (;;)
        tell(QStringLiteral("copied %1").arg(copyEstimate(dm, original)));
}

int restoreFrom(TDM4 &dm, const QString &file)
{
    dm.openDatasets({});
    tell(QStringLiteral("opened"));
    RegisterRestore restore(dm.database(), file);
    dm.withDatasetsClosed([&] { restore.replace(); });
    tell(QStringLiteral("restored"));
    for (;;)
        pause();
}

int importTables(TDM4 &dm, const QString &paradox)
{
    ImportOptions options;
    options.reader = QStringLiteral(VARNELA_CLI);
    options.replace = true;
    options.progress = [](const ImportProgress &p) { tell(QStringLiteral("read %1 %2").arg(p.name).arg(p.done)); };
    importPreviousData(dm.database(), paradox, options);
    tell(QStringLiteral("imported"));
    // The kill is the only end, however soon the import was done.
    for (;;)
        pause();
}

} // namespace

int main(int argc, char *argv[])
{
    // Only Save needs the windows; the rest runs as headless as varnela-cli.
    const bool windows = argc > 1 && qstrcmp(argv[1], "save") == 0;
    if (windows && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        windows ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    platform::setDecimalSeparator(QLatin1Char(','));
    platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    if (argc < 3) {
        std::fputs(
            "usage: crash_child post|first|fill|delete|save|demo|calc|copy|restore|import FOLDER [N|PARADOX|FILE]\n",
            stderr);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // The main window takes the current folder as the working folder, as the program does.
    QDir::setCurrent(folder);
    try {
        if (mode == QLatin1String("first"))
            tell(QStringLiteral("opening"));
        TDM4 dm(folder);
        if (mode == QLatin1String("post") || mode == QLatin1String("first"))
            return post(dm);
        if (mode == QLatin1String("fill") && argc == 4)
            return fill(dm, std::atoi(argv[3]));
        if (mode == QLatin1String("delete"))
            return deleteAll(dm);
        if (mode == QLatin1String("save"))
            return save(dm);
        if (mode == QLatin1String("demo")) {
            createDemoFolder(dm);
            tell(QStringLiteral("demo"));
            return 0;
        }
        if (mode == QLatin1String("calc"))
            return calc(dm);
        if (mode == QLatin1String("copy"))
            return copyFirst(dm);
        if (mode == QLatin1String("restore") && argc == 4)
            return restoreFrom(dm, QString::fromLocal8Bit(argv[3]));
        if (mode == QLatin1String("import") && argc == 4)
            return importTables(dm, QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "crash_child %s: %s\n", argv[1], e.what());
        return 1;
    }
    std::fputs("crash_child: unknown mode\n", stderr);
    return 2;
}
