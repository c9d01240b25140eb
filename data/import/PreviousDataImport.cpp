#include "data/import/PreviousDataImport.h"

#include "data/ChangeLog.h"
#include "data/KeyCounter.h"
#include "data/RegisterBackup.h"
#include "data/RegisterFile.h"
#include "data/StaleSums.h"
#include "data/import/FieldConversion.h"
#include "data/import/ParadoxProcess.h"
#include "platform/db/Database.h"
#include "platform/system/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using platform::Connection;
using platform::FieldDef;
using platform::TableDef;

namespace {

// Progress and the cancel hook every so many rows: often enough for a window to answer its
// Cancel button, seldom enough to cost nothing.
constexpr int kRowsPerStep = 2000;

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The rows that point at a master row that is not there. The old program kept them, and so do
// we; the report counts them.
struct MasterLink
{
    const char *table;
    const char *field;
    const char *master;
    const char *masterKey;
    bool optional; // empty (or 0) points at no row and is no orphan: a top-level section
};

const MasterLink kMasterLinks[] = {
    {"ServiceList", "ID_Service", "Service", "ID_Service", false},
    {"ServiceList", "ID_ServiceLnk", "ServiceList", "ID_ServiceList", true},
    {"ServiceTbl", "ID_ServiceList", "ServiceList", "ID_ServiceList", false},
    {"ServiceCat", "ID_ServiceList", "ServiceList", "ID_ServiceList", false},
    {"ServiceParam", "ID_ServiceList", "ServiceList", "ID_ServiceList", false},
    {"ServiceNote", "ID_ServiceList", "ServiceList", "ID_ServiceList", false},
    {"ListServiceLnk", "ID_ListService", "ListService", "ID_ListServive", false},
    {"CostLnk", "ID_Cost", "Cost", "ID_Cost", false},
    {"CostParam", "ID_CostLnk", "CostLnk", "ID_CostLnk", false},
    {"CostValue", "ID_CostLnk", "CostLnk", "ID_CostLnk", false},
};

qint64 orphansOf(Connection &c, const QString &table)
{
    QStringList conditions;
    for (const MasterLink &link : kMasterLinks) {
        if (table != QLatin1String(link.table))
            continue;
        const QString field = quoted(QString::fromLatin1(link.field));
        const QString missing =
            QStringLiteral("%1 NOT IN (SELECT %2 FROM %3)")
                .arg(field, quoted(QString::fromLatin1(link.masterKey)), quoted(QString::fromLatin1(link.master)));
        conditions << (link.optional ? QStringLiteral("(Coalesce(%1, 0) <> 0 AND %2)").arg(field, missing)
                                     : QStringLiteral("(%1 IS NULL OR %2)").arg(field, missing));
    }
    if (conditions.isEmpty())
        return 0;
    auto count = c.prepare(
        QStringLiteral("SELECT Count(*) FROM %1 WHERE %2").arg(quoted(table), conditions.join(QStringLiteral(" OR "))));
    count->next();
    return count->value(0, platform::FieldType::Integer).toLongLong();
}

// The tables of the program's own bookkeeping, which the previous program had not: the key
// counters, and the change history, which an import adds to and never replaces.
bool isOwnBookkeeping(const QString &table)
{
    return table == keyCounterTable().name || table == QLatin1String(kChangeLogTable) || table == staleSumMark().name;
}

// Our fourteen tables.
QList<TableDef> importedTables(const platform::Database &target)
{
    QList<TableDef> tables;
    for (const TableDef &t : target.schema().tables) {
        if (!isOwnBookkeeping(t.name))
            tables << t;
    }
    return tables;
}

// The table's file in the folder, spelt in any letter case; empty when there is none.
QString fileOf(const QStringList &files, const QString &table)
{
    QStringList found;
    for (const QString &name : files) {
        if (name.compare(table + QStringLiteral(".db"), Qt::CaseInsensitive) == 0)
            found << name;
    }
    if (found.size() > 1) {
        throw platform::Error(QStringLiteral("У теці кілька файлів таблиці %1 (%2): залиште один")
                                  .arg(table, found.join(QStringLiteral(", "))));
    }
    return found.isEmpty() ? QString() : found.first();
}

// A copy of the register beside it, named with the date and time, written whole to the disk
// before anything of the register is deleted. A register on a server is copied into a file in the
// working folder, named as a file register's copy would be.
QString keepBackup(platform::Database &target, const QString &workDir)
{
    const QFileInfo file(target.isServer() ? registerFileIn(workDir) : target.path());
    const QString stamp = platform::now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString path = freeCopyName(file.absolutePath(), file.completeBaseName() + QLatin1Char('-') + stamp);
    backupRegister(target, path);
    return path;
}

// A program that sits in this program's folder; Windows finds it by its name without ".exe".
QString besideThisProgram(const QString &name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// One table's rows, read from its file and written with their keys.
class TableImport
{
public:
    TableImport(Connection &c, const TableDef &table, const QStringList &fileFields, ImportReport &report,
                ImportedTable &counts)
        : m_table(table)
        , m_report(report)
        , m_counts(counts)
        , m_connection(c)
    {
        QStringList columns;
        for (const FieldDef &f : table.fields) {
            columns << quoted(f.name);
            m_source << -1;
            for (qsizetype i = 0; i < fileFields.size(); ++i) {
                if (fileFields[i].compare(f.name, Qt::CaseInsensitive) == 0)
                    m_source.last() = int(i);
            }
        }
        // A key met twice keeps its first row; the second is refused, not written over it.
        m_insert = c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING")
                                 .arg(quoted(table.name), columns.join(QLatin1Char(',')),
                                      QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    }

    void row(qint64 n, const QVariantList &values)
    {
        ++m_counts.read;
        // The key as a refusal names it; spelt out only for one.
        const auto keyText = [&] {
            const QVariant key = m_source[0] < 0 ? QVariant() : values[m_source[0]];
            return key.isNull() ? QStringLiteral("(порожній, рядок %1)").arg(n + 1) : key.toString();
        };
        for (qsizetype f = 0; f < m_table.fields.size(); ++f) {
            const FieldDef &field = m_table.fields[f];
            const FieldValue v = convertForField(m_source[f] < 0 ? QVariant() : values[m_source[f]], field);
            if (!v.refusal.isEmpty())
                return refuse(keyText(), field.name, v.refusal);
            if (f == 0 && v.value.isNull())
                return refuse(keyText(), field.name, QStringLiteral("рядок без ключа"));
            m_insert->bind(int(f + 1), v.value);
            if (f == 0)
                m_highestKey = qMax(m_highestKey, v.value.toLongLong());
        }
        m_insert->next();
        m_insert->reset();
        if (m_connection.rowsAffected() == 0)
            return refuse(keyText(), m_table.fields[0].name, QStringLiteral("такий ключ уже є в попередньому рядку"));
        ++m_counts.imported;
    }

    qint64 highestKey() const { return m_highestKey; }

private:
    void refuse(const QString &key, const QString &field, const QString &reason)
    {
        ++m_counts.refused;
        ++m_report.refusedRowCount;
        if (m_report.refusedRows.size() < ImportReport::kListedRefusals)
            m_report.refusedRows.append({m_table.name, key, field, reason});
    }

    const TableDef &m_table;
    ImportReport &m_report;
    ImportedTable &m_counts;
    Connection &m_connection;
    QList<int> m_source; // the file's field of each of ours; -1 when it has none
    std::unique_ptr<platform::Statement> m_insert;
    qint64 m_highestKey = 0;
};

} // namespace

ImportCancelled::ImportCancelled()
    : platform::Error(QStringLiteral("Імпорт скасовано; реєстр залишився таким, як був"))
{}

RegisterNotEmpty::RegisterNotEmpty()
    : platform::Error(QStringLiteral("Реєстр уже містить дані: імпорт виконується лише в порожній реєстр. "
                                     "Щоб замінити наявні дані даними попередньої версії, оберіть заміну "
                                     "(у командному рядку: --replace); поточний реєстр буде збережено в "
                                     "резервній копії поруч із ним."))
{}

bool registerHoldsData(Connection &connection)
{
    for (const QString &table : connection.tableNames()) {
        if (isOwnBookkeeping(table))
            continue;
        auto any = connection.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoted(table)));
        if (any->next())
            return true;
    }
    return false;
}

ImportReport importPreviousData(platform::Database &target, const QString &folder, const ImportOptions &options)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw platform::Error(QStringLiteral("Теки «%1» немає").arg(QDir::toNativeSeparators(folder)));
    const QStringList files = dir.entryList(QDir::Files);
    const QList<TableDef> tables = importedTables(target);

    ImportReport report;
    for (const TableDef &t : tables)
        report.tables.append({t.name, fileOf(files, t.name)});
    if (report.missingFiles().size() == tables.size()) {
        throw platform::Error(
            QStringLiteral("У теці «%1» немає жодної таблиці попередньої версії програми. "
                           "Шукали файли: %2.")
                .arg(QDir::toNativeSeparators(folder), report.missingFiles().join(QStringLiteral(", "))));
    }

    const QString reader = options.reader.isEmpty() ? besideThisProgram(QStringLiteral("varnela-cli")) : options.reader;
    Connection &c = target.connection();
    const bool holdsData = registerHoldsData(c);
    if (holdsData && !options.replace)
        throw RegisterNotEmpty();
    const auto cancelled = [&] { return options.cancelled && options.cancelled(); };
    if (cancelled())
        throw ImportCancelled();
    if (holdsData)
        report.backupPath = keepBackup(target, options.workDir);
    try {
        platform::Transaction transaction(c);
        for (const TableDef &t : tables)
            c.execute(QStringLiteral("DELETE FROM %1").arg(quoted(t.name)));
        // Each estimate brought over starts its history as imported from the folder.
        const ChangeNote note(c, kImportedAction, QStringLiteral("з теки %1").arg(QDir::toNativeSeparators(folder)));
        const auto wait = [&] {
            if (options.waiting)
                options.waiting();
            if (cancelled())
                throw ImportCancelled();
        };
        // The next table's reader starts as this table's rows are written, so that its start
        // costs the import no time.
        const auto withFile = [&](int from) {
            while (from < int(tables.size()) && report.tables[from].fileName.isEmpty())
                ++from;
            return from;
        };
        const auto start = [&](int i) {
            return i < int(tables.size()) ? std::make_unique<ParadoxProcess>(
                       reader, dir.filePath(report.tables[i].fileName), options.stallLimit, wait)
                                          : nullptr;
        };
        std::unique_ptr<ParadoxProcess> ahead;
        for (int i = withFile(0); i < int(tables.size()); i = withFile(i + 1)) {
            const QString &name = report.tables[i].fileName;
            ImportProgress progress{i, int(tables.size()), tables[i].name, name, 0, 0, false};
            const auto tell = [&] {
                if (options.progress)
                    options.progress(progress);
                if (cancelled())
                    throw ImportCancelled();
            };
            tell();
            const std::unique_ptr<ParadoxProcess> reading = ahead ? std::move(ahead) : start(i);
            ahead = start(withFile(i + 1));
            ParadoxProcess &file = *reading;
            progress.total = file.recordCount();
            TableImport import(c, tables[i], file.fieldNames(), report, report.tables[i]);
            QVariantList values;
            for (qint64 n = 0; file.next(values); ++n) {
                import.row(n, values);
                if ((n + 1) % kRowsPerStep == 0) {
                    progress.done = n + 1;
                    tell();
                }
            }
            if (!tables[i].storeAssignedKey && import.highestKey() > 0)
                recordKeyGiven(c, tables[i].name, import.highestKey());
            report.tables[i].orphans = orphansOf(c, tables[i].name);
            report.tables[i].hiddenDates = file.hiddenDates();
            progress.done = progress.total;
            progress.finished = true;
            tell();
        }
        // The previous program's sums come as it left them, with their lines.
        allSumsWritten(c);
        transaction.commit();
    } catch (...) {
        // The copy kept for a replace that did not happen is of no use.
        if (!report.backupPath.isEmpty())
            QFile::remove(report.backupPath);
        throw;
    }
    return report;
}
