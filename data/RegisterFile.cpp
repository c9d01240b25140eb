#include "data/RegisterFile.h"

#include "data/KeyCounter.h"
#include "data/Schema.h"
#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// The file's first bytes, as SQLite lays them out.
constexpr int kHeaderSize = 100;
// A copy holds its pages and nothing more; a little more is let pass in case a crash left a
// file not yet cut back.
constexpr qint64 kSlack = 1024 * 1024;

QVariant scalar(platform::Connection &c, const QString &sql)
{
    auto s = c.prepare(sql);
    return s->next() ? s->value(0, platform::FieldType::Variant) : QVariant();
}

// The bytes the file's pages take by its header; 0 when the header does not say (a file
// written before SQLite kept the count).
qint64 pagesSize(const QByteArray &header)
{
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 pageSize = qFromBigEndian<quint16>(bytes + 16);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const bool countValid = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    return countValid ? qint64(pageSize == 1 ? 65536 : pageSize) * pages : 0;
}

// Why the file is no SQLite file or more than one, read from its size and header alone.
QString reasonInHeader(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return QStringLiteral("такого файлу немає");
    if (info.size() == 0)
        return QStringLiteral("файл порожній");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    const QByteArray header = f.read(kHeaderSize);
    if (header.size() < kHeaderSize || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return QStringLiteral("це не база даних SQLite");
    const qint64 needed = pagesSize(header);
    if (needed > 0 && info.size() > 2 * needed + kSlack)
        return QStringLiteral("файл займає %1 байт, а його дані лише %2; справжня копія реєстру такою не буває")
            .arg(info.size())
            .arg(needed);
    // What such a journal holds belongs to the file, but another program is writing it or was
    // stopped while it wrote: the file alone is not the register.
    for (const char *journal : {"-wal", "-journal"}) {
        const QFileInfo beside(file + QLatin1String(journal));
        if (beside.exists() && beside.size() > 0)
            return QStringLiteral("поруч лежить його журнал «%1» з незавершеними змінами: файл ще відкрито в іншій "
                                  "програмі або її роботу перервано")
                .arg(beside.fileName());
    }
    return {};
}

// What of the program's tables the file lacks or holds otherwise; empty when all is there.
QStringList shapeFaults(platform::Connection &c, const platform::Schema &schema)
{
    // An older register keeps neither the key counters nor the change history nor the marks of
    // sums; they are made anew for it.
    QStringList madeByUpgrades{keyCounterTable().name};
    for (const platform::RowHistory &h : schema.histories)
        madeByUpgrades << h.name;
    for (const platform::ChangeMark &m : schema.marks)
        madeByUpgrades << m.name;
    QStringList missing, faults;
    for (const platform::TableDef &t : schema.tables) {
        auto kind = c.prepare(
            QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type <> 'trigger'"));
        kind->bind(1, t.name);
        if (!kind->next()) {
            if (!madeByUpgrades.contains(t.name))
                missing << t.name;
            continue;
        }
        if (kind->value(0, platform::FieldType::Text).toString() != QLatin1String("table")) {
            faults << QStringLiteral("%1 — не таблиця").arg(t.name);
            continue;
        }
        auto info = c.prepare(QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY pk"));
        info->bind(1, t.name);
        QStringList columns, keys;
        while (info->next()) {
            const QString name = info->value(0, platform::FieldType::Text).toString();
            columns << name;
            if (info->value(1, platform::FieldType::Integer).toInt() > 0)
                keys << name;
        }
        for (const platform::FieldDef &f : t.fields) {
            if (!columns.contains(f.name, Qt::CaseInsensitive))
                missing << t.name + QLatin1Char('.') + f.name;
        }
        const QString key = t.fields.constFirst().name;
        if (keys.size() != 1 || keys.constFirst().compare(key, Qt::CaseInsensitive) != 0)
            faults << QStringLiteral("таблиця %1 без ключа %2").arg(t.name, key);
    }
    if (!missing.isEmpty()) {
        const QStringList named = missing.mid(0, 5);
        faults.prepend(QStringLiteral("немає: %1%2")
                           .arg(named.join(QStringLiteral(", ")),
                                missing.size() > named.size() ? QStringLiteral(" …") : QString()));
    }
    return faults;
}

// Why the opened file is no sound register of ours; empty when it is one.
QString reasonInside(platform::Connection &c)
{
    const platform::Schema schema = varnelaSchema();
    const QString integrity = scalar(c, QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QLatin1String("ok"))
        return QStringLiteral("файл пошкоджено (%1)").arg(integrity);
    const int version = c.schemaVersion();
    if (version > schema.version)
        return QStringLiteral("його створено новішою версією програми (версія схеми %1, ця програма знає до %2)")
            .arg(version)
            .arg(schema.version);
    const QStringList faults = shapeFaults(c, schema);
    if (!faults.isEmpty())
        return QStringLiteral("це не реєстр Варнели, а база даних іншої будови (%1)")
            .arg(faults.join(QStringLiteral("; ")));
    return {};
}

} // namespace

QString registerFileIn(const QString &workDir) { return QDir(workDir).filePath(QStringLiteral("smeta.sqlite")); }

UnfitRegister::UnfitRegister(const QString &file, const QString &reason)
    : platform::Error(QStringLiteral("Файл «%1» не можна скопіювати: %2. Нічого не змінено.")
                          .arg(QDir::toNativeSeparators(file), reason))
    , m_reason(reason)
{}

std::unique_ptr<platform::Connection> openRegisterFile(const QString &file)
{
    QString reason = reasonInHeader(file);
    if (!reason.isEmpty())
        throw UnfitRegister(file, reason);
    std::unique_ptr<platform::Connection> c;
    try {
        c = std::make_unique<platform::SqliteConnection>(file, platform::SqliteConnection::AsItLies{});
        reason = reasonInside(*c);
    } catch (const platform::Error &e) {
        reason = QStringLiteral("файл пошкоджено або його не вдалося прочитати (%1)").arg(e.message());
    }
    if (!reason.isEmpty())
        throw UnfitRegister(file, reason);
    return c;
}
