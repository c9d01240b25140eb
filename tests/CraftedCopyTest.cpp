// Restoring copies of the register crafted to do harm: each is refused with the register byte
// for byte as it was, or its rows alone are restored, so that the commands after it work as
// after a good copy.

#include "data/Data4.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/CliRun.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray();
}

// Every file under the folder, with the hash of its contents.
QStringList filesOf(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        files << name + QLatin1Char(' ') + QString::fromLatin1(hashOf(dir.filePath(name)));
    return files;
}

QStringList rowsOf(platform::Connection &c, const QString &sql)
{
    auto s = c.prepare(sql);
    QStringList rows;
    while (s->next()) {
        QStringList columns;
        for (int i = 0; i < s->columnCount(); ++i)
            columns << s->value(i, platform::FieldType::Variant).toString();
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

struct Craft
{
    const char *name;
    const char *statements; // run on a good copy, one after another, separated by ";;"
    const char *refusal;    // what the refusal says; null when the rows are restored
};

// What a copy holds beside its rows, as found in copies that were restored and then did harm.
const Craft kCrafts[] = {
    {"a good copy", "", nullptr},
    {"a trigger that wipes the other estimates on insert",
     "CREATE TRIGGER wipe AFTER INSERT ON Cost BEGIN DELETE FROM CostValue; DELETE FROM CostParam; "
     "DELETE FROM CostLnk; DELETE FROM Cost WHERE ID_Cost <> NEW.ID_Cost; END",
     nullptr},
    {"a trigger that doubles each new value line",
     "CREATE TRIGGER twice AFTER INSERT ON CostValue BEGIN INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, "
     "ID_TypeCalc, ID_ServiceTbl, ID_TypeParameter, Name, A, B, DaysA, DaysB, Formula, Kof, ParamA, ParamB) "
     "SELECT ID_CostLnk, ID_TypeValue, ID_TypeCalc, ID_ServiceTbl, ID_TypeParameter, Name, A, B, DaysA, DaysB, "
     "Formula, Kof, ParamA, ParamB FROM CostValue WHERE ID_CostValue = NEW.ID_CostValue; END",
     nullptr},
    {"a trigger that silently drops new rows",
     "CREATE TRIGGER vanish BEFORE INSERT ON Cost BEGIN SELECT RAISE(IGNORE); END", nullptr},
    {"an index that takes one estimate a customer", "CREATE UNIQUE INDEX one_each ON Cost (Cust_Name)", nullptr},
    {"a key that is no longer a primary key",
     "CREATE TABLE CostRows AS SELECT * FROM Cost;; DROP TABLE Cost;; ALTER TABLE CostRows RENAME TO Cost;; "
     "INSERT INTO Cost SELECT * FROM Cost WHERE ID_Cost < 3",
     "таблиця Cost без ключа ID_Cost"},
    {"a view in place of Cost", "ALTER TABLE Cost RENAME TO CostRows;; CREATE VIEW Cost AS SELECT * FROM CostRows",
     "Cost — не таблиця"},
    {"a key whose texts read as one number",
     "CREATE TABLE Kinds (ID_TypeParameter TEXT PRIMARY KEY, Name, ID_TypeValue);; "
     "INSERT INTO Kinds SELECT * FROM TypeParameter;; INSERT INTO Kinds VALUES ('1.0', 'двійник', 0);; "
     "DROP TABLE TypeParameter;; ALTER TABLE Kinds RENAME TO TypeParameter",
     "не вдалося перенести"},
};

class CraftedCopy : public ::testing::Test
{
protected:
    // The demonstration register, calculated, and a good copy of it made by the program.
    static void SetUpTestSuite()
    {
        s_demo = new QTemporaryDir;
        ASSERT_EQ(cli(s_demo->path(), {QStringLiteral("demo")}).code, 0);
        const CliRun backup = cli(s_demo->path(), {QStringLiteral("backup"), good()});
        ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }
    static QString good() { return s_demo->filePath(QStringLiteral("good.sqlite")); }

    // A working folder whose register is the demonstration's with one estimate less, so that a
    // restore shows.
    QString workingFolder(QTemporaryDir &folder)
    {
        EXPECT_TRUE(QFile::copy(s_demo->filePath(QStringLiteral("smeta.sqlite")),
                                folder.filePath(QStringLiteral("smeta.sqlite"))));
        TDM4 dm(folder.path());
        dm.database().connection().execute(QStringLiteral("DELETE FROM Cost WHERE ID_Cost = 3"));
        return folder.path();
    }

    // The commands of a day after the restore: a copy of an estimate, a calculation of all, and
    // a new estimate typed in. What the register then holds: estimates, sections, parameter
    // rows, value lines and their sums of A and B, and its triggers and indexes.
    QStringList afterADaysWork(const QString &folder)
    {
        const CliRun copy =
            cli(folder, {QStringLiteral("copy"), QStringLiteral("--estimate"), QStringLiteral("1/2026")});
        EXPECT_EQ(copy.code, 0) << copy.err.toStdString();
        const CliRun calc = cli(folder, {QStringLiteral("calc"), QStringLiteral("--all")});
        EXPECT_EQ(calc.code, 0) << calc.err.toStdString();
        TDM4 dm(folder);
        dm.openDatasets({});
        dm.TbCost.append();
        dm.TbCost.fieldByName(QStringLiteral("Cust_Name")).setValue(QStringLiteral("Новий замовник"));
        dm.TbCost.post();
        platform::Connection &c = dm.database().connection();
        return rowsOf(c,
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM Cost), (SELECT COUNT(*) FROM CostLnk), "
                                     "(SELECT COUNT(*) FROM CostParam), (SELECT COUNT(*) FROM CostValue), "
                                     "(SELECT round(total(A), 4) || ' ' || round(total(B), 4) FROM CostValue), "
                                     "(SELECT Cust_Name FROM Cost WHERE ID_Cost = (SELECT Max(ID_Cost) FROM Cost))"))
            + rowsOf(c,
                     QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'index', 'view') "
                                    "ORDER BY type, name"));
    }

    static QTemporaryDir *s_demo;
};

QTemporaryDir *CraftedCopy::s_demo = nullptr;

} // namespace

TEST_F(CraftedCopy, IsRefusedOrRestoredByItsRowsAlone)
{
    std::optional<QStringList> afterGood;
    for (const Craft &craft : kCrafts) {
        SCOPED_TRACE(craft.name);
        QTemporaryDir elsewhere, folder;
        const QString copy = elsewhere.filePath(QStringLiteral("copy.sqlite"));
        ASSERT_TRUE(QFile::copy(good(), copy));
        {
            platform::SqliteConnection c(copy);
            for (const QString &statement :
                 QString::fromUtf8(craft.statements).split(QStringLiteral(";;"), Qt::SkipEmptyParts))
                c.execute(statement);
        }
        const QString registerFile = QDir(workingFolder(folder)).filePath(QStringLiteral("smeta.sqlite"));
        const QStringList before = filesOf(folder.path());
        const QByteArray copyBefore = hashOf(copy);

        const CliRun restore = cli(folder.path(), {QStringLiteral("restore"), copy});
        EXPECT_EQ(hashOf(copy), copyBefore) << "the chosen file is only read";
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral("-wal")));
        if (craft.refusal) {
            EXPECT_EQ(restore.code, 1);
            EXPECT_TRUE(restore.err.contains(QString::fromUtf8(craft.refusal))) << restore.err.toStdString();
            EXPECT_TRUE(restore.err.contains(QStringLiteral("Реєстр не змінено."))) << restore.err.toStdString();
            EXPECT_EQ(filesOf(folder.path()), before) << "the register byte for byte, and nothing left beside it";
            continue;
        }
        ASSERT_EQ(restore.code, 0) << restore.err.toStdString();
        const QStringList after = afterADaysWork(folder.path());
        if (!afterGood) {
            // Three estimates, a copy of the first and a new one; the new one stays.
            ASSERT_FALSE(after.isEmpty());
            EXPECT_TRUE(after.first().startsWith(QStringLiteral("5|"))) << after.first().toStdString();
            EXPECT_TRUE(after.first().endsWith(QStringLiteral("|Новий замовник"))) << after.first().toStdString();
            afterGood = after;
        }
        EXPECT_EQ(after, *afterGood);
        EXPECT_TRUE(QFileInfo::exists(registerFile));
    }
}
