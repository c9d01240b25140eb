// store_client: one estimator's copy of the program on the register VARNELA_DATABASE names,
// without windows, for the tests where several users work on one server at once. It tells on
// stdout, one line at a time, what it did.
//
//   store_client demo                  the demonstration data, calculated: "demo"
//   store_client work COUNT            COUNT times: a new estimate composed from the first
//                                      template and calculated, and a new parameter kind:
//                                      "estimate ID NUMBER", "kind ID"
//   store_client delete ID...          deletes these estimates with their cascades: "deleted ID"
//   store_client set ID FIELD TEXT     changes one field of an estimate: "set ID"
//   store_client calc ID COUNT         calculates that estimate COUNT times: "calc ID"

#include "app/DemoFolder.h"
#include "data/Data4.h"
#include "estimates/Composition.h"
#include "estimates/EstimateCommands.h"
#include "platform/system/Locale.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <stdexcept>
#include <unistd.h>

namespace {

void tell(const QString &line)
{
    static QTextStream out(stdout);
    out << line << Qt::endl;
}

void locateEstimate(TDM4 &dm, const QString &id)
{
    if (!dm.TbCost.locate(QStringLiteral("ID_Cost"), id.toInt()))
        throw std::runtime_error("no estimate " + id.toStdString());
}

int work(TDM4 &dm, int count)
{
    dm.TbListService.first();
    for (int i = 0; i < count; ++i) {
        dm.TbCost.append();
        dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Клієнт %1").arg(getpid()));
        dm.TbCost.post();
        ComposeFromTemplate(dm);
        recalculateEstimate(dm);
        tell(QStringLiteral("estimate %1 %2")
                 .arg(dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger())
                 .arg(dm.TbCost.fieldByName(QStringLiteral("Cost_Number")).asString()));
        dm.TbTypeParameter.append();
        dm.TbTypeParameter.fieldByName(QStringLiteral("Name"))
            .setValue(QStringLiteral("Вид %1-%2").arg(getpid()).arg(i));
        dm.TbTypeParameter.post();
        tell(QStringLiteral("kind %1").arg(
            dm.TbTypeParameter.fieldByName(QStringLiteral("ID_TypeParameter")).asInteger()));
    }
    return 0;
}

int run(TDM4 &dm, const QStringList &args)
{
    const QString command = args.value(0);
    if (command == QLatin1String("demo")) {
        createDemoFolder(dm);
        tell(QStringLiteral("demo"));
        return 0;
    }
    dm.openDatasets({});
    if (command == QLatin1String("work") && args.size() == 2)
        return work(dm, args[1].toInt());
    if (command == QLatin1String("delete")) {
        for (const QString &id : args.mid(1)) {
            locateEstimate(dm, id);
            dm.TbCost.deleteRecord();
            tell(QStringLiteral("deleted ") + id);
        }
        return 0;
    }
    if (command == QLatin1String("set") && args.size() == 4) {
        locateEstimate(dm, args[1]);
        dm.TbCost.edit();
        dm.TbCost.fieldByName(args[2]).setValue(args[3]);
        dm.TbCost.post();
        tell(QStringLiteral("set ") + args[1]);
        return 0;
    }
    if (command == QLatin1String("calc") && args.size() == 3) {
        locateEstimate(dm, args[1]);
        for (int i = 0; i < args[2].toInt(); ++i) {
            recalculateEstimate(dm);
            tell(QStringLiteral("calc ") + args[1]);
        }
        return 0;
    }
    QTextStream(stderr) << "store_client: unknown command" << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    platform::setDecimalSeparator(QLatin1Char(','));
    platform::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    QTemporaryDir folder; // the working folder's own files; the register is on the server
    try {
        TDM4 dm(folder.path());
        return run(dm, QCoreApplication::arguments().mid(1));
    } catch (const std::exception &e) {
        QTextStream(stderr) << "store_client: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
