/*
 * Loads a bundled SQL script into an empty register within one transaction, then has the ordinary
 * estimate code calculate what was loaded. The check for existing rows comes first, and the
 * datasets are opened only after the commit, so that they read the new rows.
 */
#include "app/DemoFolder.h"

#include "app/WorkingFolder.h"
#include "data/Data4.h"
#include "estimates/EstimateCommands.h"
#include "platform/Errors.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QRegularExpression>

void createDemoFolder(TDM4 &dm)
{
    platform::Connection &connection = dm.database().connection();
    for (const char *table : {"Cost", "Service"}) {
        auto count = connection.prepare(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(table)));
        if (count->next() && count->value(0, platform::FieldType::Integer).toInt() > 0)
            throw platform::Error(
                QStringLiteral("Тека вже містить дані; демонстраційні дані створюються лише в порожній теці"));
    }
    QFile file(programDataDir() + QStringLiteral("/demo.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
    // Statements end with ";" at the end of a line; comment lines are dropped first.
    QString text = QString::fromUtf8(file.readAll());
    // Comments go before the split: one ending in ";" would otherwise be cut off as a statement.
    text.remove(QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
    {
        platform::Transaction transaction(connection);
        // A ";" splits only when nothing but white space follows it on its line, so one in
        // mid-line stays inside its statement.
        for (const QString &statement : text.split(QRegularExpression(QStringLiteral(";\\s*\n")), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                connection.prepare(statement)->next();
        transaction.commit();
    }
    dm.openDatasets({});
    // recalculateEstimate is given no estimate, so the loop makes each one the current row of
    // TbCost first.
    for (dm.TbCost.first(); !dm.TbCost.eof(); dm.TbCost.next())
        recalculateEstimate(dm);
    dm.TbCost.first();
    completeWorkingFolder(dm.workDir());
}
