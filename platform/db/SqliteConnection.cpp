#include "platform/db/SqliteConnection.h"

#include "platform/Errors.h"
#include "platform/db/ChangeMark.h"
#include "platform/db/RowHistory.h"
#include "platform/system/DateValue.h"
#include "platform/system/FileIdentity.h"
#include "platform/system/SystemFacts.h"
#include "platform/system/TextOrder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
#include <QUrl>

#include <sqlite3.h>

namespace platform {

QString sqliteFailureMeaning(int code)
{
    // The only commit hook is the connection's own, which refuses when the file is gone.
    if (code == SQLITE_CONSTRAINT_COMMITHOOK)
        return QStringLiteral("файл реєстру видалено або замінено, поки програма працювала: зміни не записано. "
                              "Закрийте програму й відкрийте реєстр знову");
    switch (code & 0xff) {
    case SQLITE_FULL: return QStringLiteral("диск заповнено, зміни не записано; звільніть місце на диску і повторіть");
    case SQLITE_READONLY:
        return QStringLiteral("база даних відкрита лише для читання (робоча папка або файл захищені від "
                              "запису), зміни не записано");
    case SQLITE_CORRUPT: return QStringLiteral("файл бази даних пошкоджено");
    case SQLITE_NOTADB: return QStringLiteral("файл не є базою даних Варнели або пошкоджений");
    case SQLITE_IOERR: return QStringLiteral("помилка читання або запису диска, зміни не записано");
    case SQLITE_CANTOPEN:
        return QStringLiteral("файл бази даних неможливо відкрити або створити (перевірте права доступу до "
                              "робочої папки)");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("база даних зайнята іншою програмою");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("немає доступу до файлу бази даних");
    case SQLITE_NOMEM: return QStringLiteral("не вистачає пам'яті");
    default: return {};
    }
}

namespace {

QString sqliteMessage(sqlite3 *db)
{
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    const QString meaning = sqliteFailureMeaning(sqlite3_extended_errcode(db));
    return meaning.isEmpty() ? engine : QStringLiteral("%1 (%2)").arg(meaning, engine);
}

[[noreturn]] void fail(sqlite3 *db, const QString &sql)
{
    throw DatabaseError(QStringLiteral("Помилка бази даних: %1\nSQL: %2").arg(sqliteMessage(db), sql));
}

// Fixed-width ISO texts read by hand: a register of 100 000 estimates reads them in bulk.
int digits(const char *s, int count)
{
    // Builds the number from the left: "2026" goes 2, 20, 202, 2026. A single character that is no
    // digit gives -1 for the whole.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

QDate isoDate(const char *s, int length)
{
    // Looks at the first ten characters only, so "2026-12-15 08:30:00.000" gives its date here as
    // well.
    if (length < 10 || s[4] != '-' || s[7] != '-')
        return {};
    return QDate(digits(s, 4), digits(s + 5, 2), digits(s + 8, 2));
}

QTime isoTime(const char *s, int length)
{
    if (length < 8 || s[2] != ':' || s[5] != ':')
        return {};
    // Milliseconds need three digits: "08:30:00.250" is 12 long and gives 250, while "08:30:00.5"
    // is 10 long and gives 0.
    const int ms = length >= 12 && s[8] == '.' ? digits(s + 9, 3) : 0;
    return QTime(digits(s, 2), digits(s + 3, 2), digits(s + 6, 2), ms < 0 ? 0 : ms);
}

QVariant readDate(sqlite3_stmt *stmt, int column, bool withTime)
{
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        const double value = sqlite3_column_double(stmt, column);
        if (withTime)
            return dateTimeFromValue(value);
        return dateFromValue(value);
    }
    const char *s = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    const int length = sqlite3_column_bytes(stmt, column);
    const QDate date = isoDate(s, length);
    if (!date.isValid())
        return {};
    if (!withTime)
        return date;
    // Position 10 holds the separator and is not checked, so a blank and a "T" both work. A
    // missing or unreadable time becomes midnight, so the date is not lost with it.
    QTime time = length > 11 ? isoTime(s + 11, length - 11) : QTime(0, 0);
    if (!time.isValid())
        time = QTime(0, 0);
    // UTC has no clock changes, so a stored time of day comes back with the same digits; bind()
    // writes them without a zone.
    return QDateTime(date, time, Qt::UTC);
}

QStringList parameterNamesOf(sqlite3_stmt *stmt)
{
    QStringList names;
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(stmt, i);
        // The first character is the prefix, such as the colon. A plain "?" has no name but still
        // takes a slot, because list index i must stand for position i + 1.
        names << (name ? QString::fromUtf8(name + 1) : QString());
    }
    return names;
}

} // namespace

// Statements given back when their owner is done, ready to run again: datasets write each
// row with one of a few texts, and preparing them anew each time cost more than the write.
struct SqliteConnection::StatementCache
{
    struct Entry
    {
        sqlite3_stmt *stmt;
        QStringList parameterNames;
    };
    static constexpr int kCapacity = 64;

    ~StatementCache()
    {
        for (const Entry &e : std::as_const(free))
            sqlite3_finalize(e.stmt);
    }

    // Keyed by the exact SQL text. Two statements with one text can be in use at once and both
    // come back, hence a multi-hash.
    QMultiHash<QString, Entry> free;
};

namespace {

class SqliteStatement : public Statement
{
public:
    using Cache = SqliteConnection::StatementCache;

    SqliteStatement(sqlite3 *db, Cache::Entry entry, const QString &sql, std::weak_ptr<Cache> cache)
        : m_db(db)
        , m_stmt(entry.stmt)
        , m_sql(sql)
        , m_parameterNames(std::move(entry.parameterNames))
        , m_cache(std::move(cache))
    {}
    ~SqliteStatement() override
    {
        const std::shared_ptr<Cache> cache = m_cache.lock();
        if (!cache || cache->free.size() >= Cache::kCapacity) {
            sqlite3_finalize(m_stmt);
            return;
        }
        // The reset ends a run that was left halfway. SQLite keeps bound values over a reset, so
        // they are cleared separately, or the next owner would inherit them.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        cache->free.insert(m_sql, {m_stmt, m_parameterNames});
    }

    QString sql() const override { return m_sql; }

    QStringList parameterNames() const override
    {
        QStringList names;
        for (const QString &n : m_parameterNames) {
            if (!n.isEmpty() && !names.contains(n, Qt::CaseInsensitive))
                names << n;
        }
        return names;
    }

    void bind(const QString &name, const QVariant &value) override
    {
        // SQLite treats :id and :ID as two parameters, so the search goes on after a match and
        // fills both. Positions count from 1, list indexes from 0.
        bool found = false;
        for (int i = 0; i < m_parameterNames.size(); ++i) {
            if (m_parameterNames[i].compare(name, Qt::CaseInsensitive) == 0) {
                bind(i + 1, value);
                found = true;
            }
        }
        if (!found)
            throw DatabaseError(QStringLiteral("Параметр \"%1\" не знайдено\nSQL: %2").arg(name, m_sql));
    }

    void bind(int position, const QVariant &value) override
    {
        if (m_stepped)
            reset();
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(m_stmt, position); break;
        // The most common two taken as they are, without Qt's general conversion.
        case QMetaType::Int: rc = sqlite3_bind_int64(m_stmt, position, value.value<int>()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(m_stmt, position, value.value<double>()); break;
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short: rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong()); break;
        case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, position, value.toDouble()); break;
        case QMetaType::QDate: rc = bindText(position, value.toDate().toString(Qt::ISODate)); break;
        case QMetaType::QDateTime:
            rc = bindText(position, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            if (value.isNull())
                rc = sqlite3_bind_null(m_stmt, position);
            else
                rc = bindText(position, value.toString());
        }
        if (rc != SQLITE_OK)
            fail(m_db, m_sql);
    }

    bool next() override
    {
        // Set before the step, so that bind() also resets after a finished or failed run.
        m_stepped = true;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // The message must be read before reset() clears it.
        const QString message = sqliteMessage(m_db);
        sqlite3_reset(m_stmt);
        throw DatabaseError(QStringLiteral("Помилка бази даних: %1\nSQL: %2").arg(message, m_sql));
    }

    void reset() override
    {
        sqlite3_reset(m_stmt);
        m_stepped = false;
    }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }

    QString columnName(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

    QVariant value(int column, FieldType type) const override
    {
        // The storage class is read first: reading a column as another type may convert it, after
        // which its reported type is undefined.
        const int storage = sqlite3_column_type(m_stmt, column);
        if (storage == SQLITE_NULL)
            return {};
        switch (type) {
        case FieldType::AutoInc:
        case FieldType::Integer: return int(sqlite3_column_int64(m_stmt, column));
        case FieldType::Float: return sqlite3_column_double(m_stmt, column);
        case FieldType::Text:
        case FieldType::Memo: return text(column);
        case FieldType::Date: return readDate(m_stmt, column, false);
        case FieldType::DateTime: return readDate(m_stmt, column, true);
        case FieldType::Variant: break;
        }
        switch (storage) {
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_column_int64(m_stmt, column);
            // A number that survives the trip through int stays an int, as 42 does. 3000000000
            // would come back as -1294967296, so it is returned as a qint64.
            return n == qint64(int(n)) ? QVariant(int(n)) : QVariant(n);
        }
        case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                              sqlite3_column_bytes(m_stmt, column));
        default: return text(column);
        }
    }

private:
    QString text(int column) const
    {
        // Text first, then the byte count: this call may convert the value, and the count must be
        // that of the converted UTF-8.
        const char *s = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(s, sqlite3_column_bytes(m_stmt, column));
    }

    // SQLite reads a bound text where the statement keeps it, until the next text at its place:
    // copying it once more cost a good part of a bulk write.
    int bindText(int position, const QString &text)
    {
        if (position < 1 || position > sqlite3_bind_parameter_count(m_stmt))
            return sqlite3_bind_null(m_stmt, position); // SQLite's own refusal of the place
        if (m_texts.size() < position)
            m_texts.resize(position);
        QByteArray &utf8 = m_texts[position - 1];
        utf8 = text.toUtf8();
        return sqlite3_bind_text(m_stmt, position, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    QString m_sql;
    QStringList m_parameterNames; // by position, "" for "?"
    QList<QByteArray> m_texts;    // bound last, by position
    std::weak_ptr<Cache> m_cache; // gone once the connection is
    bool m_stepped = false;
};

} // namespace

namespace {

// Texts order and match as the program's own comparisons do: in Ukrainian alphabetical order,
// and LIKE without regard to letter case in any alphabet (SQLite's own only folds Latin).
int collateText(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return compareTextUtf8({static_cast<const char *>(a), std::size_t(lengthA)},
                           {static_cast<const char *>(b), std::size_t(lengthB)});
}

QString argumentText(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

// like(pattern, text) or like(pattern, text, escape), as SQLite calls it for "text LIKE pattern".
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        // As in SQL's own LIKE, a NULL among the arguments gives NULL, neither true nor false.
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    }
    std::optional<QChar> escape;
    if (argc == 3) {
        const QString e = argumentText(argv[2]);
        if (e.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    sqlite3_result_int(context, likeMatches(argumentText(argv[0]), argumentText(argv[1]), escape) ? 1 : 0);
}

bool installTextRules(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite picks a function by name and argument count, so both forms of LIKE are replaced; with
    // one left out, a LIKE with ESCAPE and one without would follow different case rules.
    return sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, collateText, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK
        && sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

// The history triggers' functions: who works on the file, on which computer, and the note the
// program left for the rows it inserts next.
template <QString SqliteConnection::Session::*part>
void sessionFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray text = (static_cast<SqliteConnection::Session *>(sqlite3_user_data(context))->*part).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

bool installSessionFunctions(sqlite3 *db, SqliteConnection::Session *session)
{
    using Session = SqliteConnection::Session;
    const std::pair<const char *, void (*)(sqlite3_context *, int, sqlite3_value **)> functions[] = {
        {"varnela_user", sessionFunction<&Session::user>},
        {"varnela_host", sessionFunction<&Session::host>},
        {"varnela_note_action", sessionFunction<&Session::noteAction>},
        {"varnela_note_details", sessionFunction<&Session::noteDetails>},
    };
    for (const auto &[name, function] : functions) {
        if (sqlite3_create_function_v2(db, name, 0, SQLITE_UTF8, session, function, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return false;
    }
    return true;
}

// Opens and reads the file's catalogue; the connection, or null and the error's text.
sqlite3 *openFile(const QString &name, int flags, bool writable, QString &error)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // A double-quoted name is a column's and nothing else: a table that lost a column then
    // fails to read instead of giving the column's name as every row's value.
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK
        || sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr) != SQLITE_OK || !installTextRules(db)) {
        error = sqliteMessage(db);
        sqlite3_close(db);
        return nullptr;
    }
    // A damaged file or one that is no database shows here, on the first read.
    const char *setup = writable
        // A committed post must survive a crash of the program and of the machine.
        ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;"
          "PRAGMA busy_timeout=5000; SELECT COUNT(*) FROM sqlite_master;"
        : "PRAGMA foreign_keys=OFF; PRAGMA busy_timeout=5000; SELECT COUNT(*) FROM sqlite_master;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqliteMessage(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The file alone, read as it lies: the store takes no locks and reads no journal or log
// beside it.
QString immutableUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=ro&immutable=1");
}

// The file is there but it or its folder may not be written.
bool isWriteProtected(const QString &path)
{
    const QFileInfo file(path);
    // The folder matters too, because SQLite creates its log files beside the database. For a
    // missing file the answer is false, and the constructor then reports the first error without
    // trying to read.
    return file.exists() && (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable());
}

} // namespace

SqliteConnection::SqliteConnection(const QString &path)
    : m_path(path)
    , m_cache(std::make_shared<StatementCache>())
    , m_session(std::make_unique<Session>(Session{userName(), computerName(), {}, {}}))
{
    QString error;
    m_db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true, error);
    if (!m_db && isWriteProtected(path)) {
        // A folder or file protected from writing still reads: first with the log of a
        // crashed run if it lies there, then as the main file alone.
        QString readOnlyError;
        m_db = openFile(path, SQLITE_OPEN_READONLY, false, readOnlyError);
        if (!m_db)
            m_db = openFile(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, readOnlyError);
        m_readOnly = m_db != nullptr;
    }
    finishOpening(error);
}

SqliteConnection::SqliteConnection(const QString &path, AsItLies)
    : m_path(path)
    , m_readOnly(true)
    , m_cache(std::make_shared<StatementCache>())
    , m_session(std::make_unique<Session>(Session{userName(), computerName(), {}, {}}))
{
    QString error;
    m_db = openFile(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, error);
    finishOpening(error);
}

void SqliteConnection::finishOpening(const QString &error)
{
    QString failure = error;
    if (m_db && !installSessionFunctions(m_db, m_session.get())) {
        failure = sqliteMessage(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    if (!m_db)
        throw DatabaseError(QStringLiteral("Не вдалося відкрити базу даних \"%1\": %2").arg(m_path, failure));
    // A file deleted or replaced under the program would take later writes nowhere, or spoil
    // the new file with this one's log: every write first asks whether it is still the file
    // that was opened. A file of no name of its own (":memory:") has nothing to lose.
    m_identity = fileIdentity(m_path);
    if (m_identity.exists)
        sqlite3_commit_hook(
            m_db, [](void *self) { return static_cast<SqliteConnection *>(self)->isStillTheOpenedFile() ? 0 : 1; },
            this);
}

bool SqliteConnection::isStillTheOpenedFile()
{
    m_lost = m_lost || fileIdentity(m_path) != m_identity;
    return !m_lost;
}

void SqliteConnection::refuseWhenFileLost()
{
    if (m_identity.exists && !isStillTheOpenedFile())
        throw DatabaseError(QStringLiteral("Файл реєстру \"%1\" видалено або замінено, поки програма працювала: "
                                           "зміни не записано. Закрийте програму й відкрийте реєстр знову.")
                                .arg(QDir::toNativeSeparators(m_path)));
}

int engineVersion()
{
    SqliteConnection memory(QStringLiteral(":memory:"));
    auto statement = memory.prepare(QStringLiteral("SELECT sqlite_version()"));
    if (!statement->next())
        throw DatabaseError(QStringLiteral("База даних SQLite не відповідає"));
    return sqlite3_libversion_number();
}

SqliteConnection::~SqliteConnection()
{
    // Idle statements must be finalized first, as sqlite3_close refuses a handle that still has
    // statements.
    m_cache.reset();
    sqlite3_close(m_db);
}

namespace {

// One statement of the text; throws the store's error, or when more than one follows.
sqlite3_stmt *compile(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK)
        fail(db, sql);
    if (!stmt)
        throw DatabaseError(QStringLiteral("Порожній запит SQL: \"%1\"").arg(sql));
    // A second statement after the first would be silently dropped: refuse it instead.
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
            sqlite3_finalize(stmt);
            throw DatabaseError(QStringLiteral("Запит SQL має містити одну інструкцію\nSQL: %1").arg(sql));
        }
    }
    return stmt;
}

// What a statement that may only read is let do while it is compiled: read tables and call
// functions. sqlite3_stmt_readonly alone lets through what changes the connection without
// writing the file: ATTACH and DETACH, transactions and savepoints, and PRAGMAs that set the
// journal, the waits or the checks. Asked of every table, column and function named, the
// authorizer sees them all, also inside views, subqueries and WITH.
int onlyReading(void *denied, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    default: *static_cast<bool *>(denied) = true; return SQLITE_DENY;
    }
}

} // namespace

std::unique_ptr<Statement> SqliteConnection::prepare(const QString &sql)
{
    const auto cached = m_cache->free.find(sql);
    if (cached != m_cache->free.end()) {
        const StatementCache::Entry entry = *cached;
        m_cache->free.erase(cached);
        return std::make_unique<SqliteStatement>(m_db, entry, sql, m_cache);
    }
    sqlite3_stmt *stmt = compile(m_db, sql);
    return std::make_unique<SqliteStatement>(m_db, StatementCache::Entry{stmt, parameterNamesOf(stmt)}, sql, m_cache);
}

std::unique_ptr<Statement> SqliteConnection::prepareReadOnly(const QString &sql)
{
    // Compiled anew, never taken from the cache, so that the authorizer sees this text.
    bool denied = false;
    sqlite3_set_authorizer(m_db, onlyReading, &denied);
    sqlite3_stmt *stmt = nullptr;
    try {
        stmt = compile(m_db, sql);
    } catch (const DatabaseError &) {
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        if (denied)
            throw readOnlyRefusal(QStringLiteral("інструкція змінює дані, схему або налаштування бази даних"), sql);
        throw;
    }
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    if (!sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw readOnlyRefusal(QStringLiteral("інструкція змінює дані"), sql);
    }
    return std::make_unique<SqliteStatement>(m_db, StatementCache::Entry{stmt, parameterNamesOf(stmt)}, sql, m_cache);
}

void SqliteConnection::execute(const QString &sql)
{
    // Unlike prepare(), this takes several statements in one text. Outside a transaction, those
    // before a failing one stay done.
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        fail(m_db, sql);
    }
}

qint64 SqliteConnection::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

// Counts the rows of the last finished INSERT, UPDATE or DELETE; a SELECT in between leaves the
// number as it was.
int SqliteConnection::rowsAffected() const { return sqlite3_changes(m_db); }

QStringList SqliteConnection::tableNames()
{
    auto stmt =
        prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    QStringList names;
    while (stmt->next())
        names << stmt->value(0, FieldType::Text).toString();
    return names;
}

int SqliteConnection::schemaVersion()
{
    // SQLite keeps user_version in the file header for the program's own use; it is 0 in a new
    // file.
    auto stmt = prepare(QStringLiteral("PRAGMA user_version"));
    return stmt->next() ? stmt->value(0, FieldType::Integer).toInt() : 0;
}

void SqliteConnection::setSchemaVersion(int version)
{
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void SqliteConnection::flush()
{
    // Nothing of a file opened for reading waits to be written.
    if (!m_readOnly)
        execute(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
}

void SqliteConnection::beginTransaction()
{
    refuseWhenFileLost();
    // Taking the write lock at the start keeps a later write from failing as busy.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteConnection::beginStep()
{
    refuseWhenFileLost();
    Connection::beginStep();
}

QString SqliteConnection::columnDeclaration(const FieldDef &field, bool isKey, bool storeAssignedKey) const
{
    // Text of size 40 becomes "VARCHAR(40) COLLATE UKRAINIAN"; SQLite does not enforce the length.
    // An AutoInc key the store assigns becomes "INTEGER PRIMARY KEY AUTOINCREMENT", and SQLite
    // accepts AUTOINCREMENT after no other type name.
    QString type;
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: type = QStringLiteral("INTEGER"); break;
    case FieldType::Text:
        type = QStringLiteral("VARCHAR(%1) COLLATE %2").arg(field.size).arg(QLatin1String(kTextCollation));
        break;
    case FieldType::Float: type = QStringLiteral("REAL"); break;
    // DATE and DATETIME columns have numeric affinity in SQLite, but an ISO text does not look
    // like a number and stays text.
    case FieldType::Date: type = QStringLiteral("DATE"); break;
    case FieldType::DateTime: type = QStringLiteral("DATETIME"); break;
    case FieldType::Memo: type = QStringLiteral("TEXT COLLATE %1").arg(QLatin1String(kTextCollation)); break;
    case FieldType::Variant: break;
    }
    if (!isKey)
        return type;
    // AUTOINCREMENT keeps the store from ever handing out a deleted row's number again.
    return type + (storeAssignedKey ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY"));
}

qint64 SqliteConnection::storeKeyCounter(const QString &table, const QString &)
{
    auto read = prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    read->bind(1, table);
    // No row means that no number has been handed out yet, hence 0. Reading as Variant keeps a
    // counter beyond 32 bits whole, where Integer would cut it to int.
    return read->next() ? read->value(0, FieldType::Variant).toLongLong() : 0;
}

void SqliteConnection::setStoreKeyCounter(const QString &table, const QString &, qint64 highest)
{
    // sqlite_sequence has no unique key on name, so the old row is deleted rather than replaced on
    // conflict. With highest at 120, the next key is 121 unless the table already holds a larger
    // one.
    auto clear = prepare(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"));
    clear->bind(1, table);
    // next() is what runs the statement; a DELETE or INSERT gives no row, so its result is not
    // needed.
    clear->next();
    auto set = prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
    set->bind(1, table);
    set->bind(2, highest);
    set->next();
}

// The file has no users of its own: the program names the system's user and computer through
// the functions it gives the connection, for every row of the history whoever writes it.
QStringList SqliteConnection::historyStatements(const RowHistory &history) const
{
    const TableDef log = history.table();
    const QString key = quoted(history.watched.fields.first().name);
    const QString label = quoted(history.labelField);
    const QString stamp = quoted(log.name + QStringLiteral("_stamp"));
    const auto trigger = [&](const char *event) {
        return quoted(history.watched.name + QStringLiteral("_history_") + QLatin1String(event));
    };
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2, %3, \"Action\", \"Fields\") ").arg(quoted(log.name), key, label);
    const ChangeSql sql{
        [](const QString &a, const QString &b) { return QStringLiteral("%1 IS NOT %2").arg(a, b); },
        [](const QString &v) {
            return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE printf('%.15g', %1) END").arg(v);
        },
    };
    QStringList statements;
    for (const char *event : {"insert", "update", "delete"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger(event));
    statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(stamp);
    statements << QStringLiteral(
                      "CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.\"Stamp\" IS NULL OR NEW.\"UserName\" IS NULL "
                      "BEGIN UPDATE %2 SET \"Stamp\" = strftime('%Y-%m-%d %H:%M:%f', 'now'), "
                      "\"UserName\" = varnela_user(), \"Host\" = varnela_host() WHERE %3 = NEW.%3; END")
                      .arg(stamp, quoted(log.name), quoted(log.fields.first().name));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 VALUES (NEW.%4, NEW.%5, "
                                 "coalesce(nullif(varnela_note_action(), ''), '%6'), varnela_note_details()); END")
                      .arg(trigger("insert"), quoted(history.watched.name), insert, key, label,
                           QLatin1String(kCreatedAction));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN %3 SELECT NEW.%4, NEW.%5, '%6', "
                                 "substr(f, 1, length(f) - 2) FROM (SELECT %7 AS f) WHERE f <> ''; END")
                      .arg(trigger("update"), quoted(history.watched.name), insert, key, label,
                           QLatin1String(kChangedAction), changedFieldsExpression(*this, history, sql));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 VALUES (OLD.%4, OLD.%5, '%6', ''); END")
                      .arg(trigger("delete"), quoted(history.watched.name), insert, key, label,
                           QLatin1String(kDeletedAction));
    return statements;
}

namespace {

QString markTrigger(const Connection &c, const ChangeMark &mark, const char *event)
{
    return c.quoted(mark.name + QLatin1Char('_') + QLatin1String(event));
}

} // namespace

// A trigger on the detail rows names the table between: renaming a rebuilt copy of that table
// to its own name fails while the trigger stands.
QStringList SqliteConnection::changeMarkRemovals(const ChangeMark &mark) const
{
    QStringList statements;
    for (const char *event : {"insert", "update", "delete", "written", "gone"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(markTrigger(*this, mark, event));
    return statements;
}

QStringList SqliteConnection::changeMarkStatements(const ChangeMark &mark) const
{
    const auto trigger = [&](const char *event) { return markTrigger(*this, mark, event); };
    const QString ownerKey = quoted(mark.ownerKey);
    const QString linkKey = quoted(mark.linkKey);
    // A detail row whose link names no owner (one left behind) marks nothing. The links are
    // compared one by one: a list after IN makes the trigger build a table for it at every row.
    const QString set = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM %3 WHERE (%5) AND %2 IS NOT NULL")
                            .arg(quoted(mark.name), ownerKey, quoted(mark.link));
    const auto linkIs = [&](const char *row) { return QStringLiteral("%1 = %2.%1").arg(linkKey, QLatin1String(row)); };
    QStringList written;
    for (const QString &f : mark.writtenFields)
        written << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(quoted(f));
    const QString clear = QStringLiteral("DELETE FROM %1 WHERE %2 = OLD.%2").arg(quoted(mark.name), ownerKey);
    QStringList statements = changeMarkRemovals(mark);
    const QString detail = quoted(mark.detail);
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3; END")
                      .arg(trigger("insert"), detail, set.arg(linkIs("NEW")));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 BEGIN %3; END")
                      .arg(trigger("update"), detail, set.arg(linkIs("OLD") + QLatin1String(" OR ") + linkIs("NEW")));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3; END")
                      .arg(trigger("delete"), detail, set.arg(linkIs("OLD")));
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN %3 BEGIN %4; END")
                      .arg(trigger("written"), quoted(mark.owner), written.join(QLatin1String(" OR ")), clear);
    statements << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3; END")
                      .arg(trigger("gone"), quoted(mark.owner), clear);
    return statements;
}

void SqliteConnection::noteHistory(const QString &action, const QString &details)
{
    m_session->noteAction = action;
    m_session->noteDetails = details;
}

QString SqliteConnection::engineName() const
{
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

} // namespace platform
