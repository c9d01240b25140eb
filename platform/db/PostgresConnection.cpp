#include "platform/db/PostgresConnection.h"

#include "platform/Errors.h"
#include "platform/db/ChangeMark.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/RowHistory.h"
#include "platform/db/ServerAddress.h"
#include "platform/system/DateValue.h"
#include "platform/system/SystemFacts.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <libpq-fe.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The type numbers of the server's built-in types, fixed in its catalogue.
namespace {
enum : Oid {
    kBoolType = 16,
    kByteaType = 17,
    kInt8Type = 20,
    kInt2Type = 21,
    kInt4Type = 23,
    kFloat4Type = 700,
    kFloat8Type = 701,
    kDateType = 1082,
    kTimestampType = 1114,
    kTimestampTzType = 1184,
    kNumericType = 1700,
};

// The table that keeps the schema's version number (SQLite keeps it in the file's header).
constexpr char kVersionTable[] = "schema_version";
constexpr int kMostPrepared = 500;
// The collation of every text column: Ukrainian alphabetical order, as the file's.
constexpr char kCollation[] = "ukrainian";
// The error of a wait that ran out (lock_timeout).
constexpr char kLockNotAvailable[] = "55P03";
} // namespace

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// One statement as the server knows it: prepared once per connection and shared by every
// Statement over the same SQL, since each run takes its rows whole.
struct Prepared
{
    QString name;
    ServerSql server;
    Result description{nullptr, &PQclear};
    int generation = -1; // of the connection it was prepared on
};

// A parameter's value in the form the server reads for the column's type; bytes go as they are.
struct Value
{
    QByteArray bytes;
    bool binary = false;

    bool operator==(const Value &) const = default;
};
using Parameter = std::optional<Value>;

// One run of a prepared statement with its values. It owns them: a write may wait for the next
// exchange after its statement is gone.
struct Call
{
    QByteArray name;
    QList<Parameter> values;
    QString sql; // the program's, for messages
};

// A step command, or a write sent without waiting for its answer.
struct Pending
{
    QString command;
    std::optional<Call> write;
};

struct PostgresConnection::Session
{
    PGconn *conn = nullptr;
    QString target;
    int rowsAffected = 0;
    int steps = 0;
    bool stepsOwnTransaction = false;
    // Step commands not sent yet: they go with the next statement, so that a step costs the
    // server no exchange of its own.
    std::vector<Pending> pending;
    // Counts the connections made: a statement prepared on an earlier one is prepared again.
    int generation = 0;
    // The session ended under the program while the library may not know it yet.
    bool lost = false;
    // Counts what was asked of the server, writes waiting to go included: results run ahead hold
    // only until the next.
    int exchanges = 0;
    int statementsMade = 0;
    QHash<QString, std::shared_ptr<Prepared>> prepared; // by the program's SQL
    QHash<QString, QString> spellings;                  // names by their folded form
    // Keys taken from each table's sequence and not given to a row yet, by table.
    struct ReservedKeys
    {
        QString sequence;
        std::vector<qint64> keys;
    };
    QHash<QString, ReservedKeys> reservedKeys;

    bool failedTransaction() const { return PQtransactionStatus(conn) == PQTRANS_INERROR; }

    // Counts the rows a command changed; a query leaves the count of the last change.
    void noteChanges(PGresult *result)
    {
        const QByteArray status = PQcmdStatus(result);
        if (status.startsWith("INSERT") || status.startsWith("UPDATE") || status.startsWith("DELETE"))
            rowsAffected = QByteArray(PQcmdTuples(result)).toInt();
    }

    void learn(const ServerSql &server)
    {
        for (auto n = server.spellings.cbegin(); n != server.spellings.cend(); ++n) {
            if (!spellings.contains(n.key()))
                spellings.insert(n.key(), n.value());
        }
    }

    QString spelling(const QString &folded) const { return spellings.value(folded, folded); }
    QString spelled(const QString &folded, const ServerSql &server) const
    {
        return server.spellings.value(folded, spelling(folded));
    }

    // A connection lost since the last command is made again before the next one. What was
    // open on the lost one (a transaction, prepared statements) is gone with it.
    void reconnectIfLost()
    {
        if (!lost && PQstatus(conn) == CONNECTION_OK)
            return;
        PQreset(conn);
        forgetSession();
        lost = false;
        ++generation;
        if (PQstatus(conn) != CONNECTION_OK)
            throw DatabaseError(QStringLiteral("Сервер бази даних недоступний: %1\nПовторіть дію пізніше.")
                                    .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
        startSession();
    }

    void forgetSession()
    {
        steps = 0;
        stepsOwnTransaction = false;
        pending.clear();
    }
    // Whether the exchange that gave `result` (null when none came) found the session ended:
    // the server said so with a fatal error, or the connection is closed. A closed socket may
    // show only once what is waiting on it is read.
    bool sessionEnded(const PGresult *result)
    {
        const QByteArray severity = result ? PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
        if (severity == "FATAL" || severity == "PANIC" || PQstatus(conn) != CONNECTION_OK)
            return true;
        return PQisBusy(conn) == 0 && (PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK);
    }
    // The session ended under the program: once, with the client library's reason, and the
    // next command connects again. Its steps went with it.
    [[noreturn]] void lose(const PGresult *result);

    void startSession();
    QString lockHolders(const QString &sql);
    // A lock another user held past the session's lock_timeout.
    QString lockWaitMessage(const QString &sql)
    {
        const QString holders = lockHolders(sql);
        return QStringLiteral("Кошторис або запис зараз змінює інший користувач%1. Дію не виконано, нічого не "
                              "змінено.\nПовторіть її, коли він закінчить.")
            .arg(holders.isEmpty() ? QString() : QStringLiteral(": ") + holders);
    }
    // The result of an exchange just made; throws the server's error.
    Result run(PGresult *raw, const QString &sql)
    {
        ++exchanges;
        return checked(Result(raw, &PQclear), sql);
    }
    Result checked(Result result, const QString &sql);
    // Runs a prepared statement, after the step commands waiting to be sent, in one exchange.
    Result runPrepared(const Call &call, const QString &sql);
    // The same where the server lets it only read, and undone after it (see prepareReadOnly).
    Result runReadOnly(const Call &call, const QString &sql);
    // The waiting step commands and the calls in one exchange. A step command's error throws;
    // each call's result comes back as the server gave it, null where the server skipped it.
    std::vector<Result> pipeline(const std::vector<Call> &calls);
    // A command text with the waiting step commands before it; alone when `command` is empty.
    // Writes waiting are sent first.
    QByteArray withPending(const QString &command)
    {
        sendWrites();
        QStringList all;
        for (const Pending &item : std::exchange(pending, {}))
            all << item.command;
        if (!command.isEmpty())
            all << command;
        return all.join(QLatin1String("; ")).toUtf8();
    }
    bool hasWrites() const
    {
        return std::any_of(pending.begin(), pending.end(), [](const Pending &item) { return item.write.has_value(); });
    }
    // The writes waiting for the next exchange go now, so that their errors come now.
    void sendWrites()
    {
        if (hasWrites())
            pipeline({});
    }
    // A write may wait for the next exchange only inside a savepoint, which its error is undone to.
    bool canDefer() const { return steps >= 2 || (steps >= 1 && !stepsOwnTransaction); }
    void sendCall(const Call &call);
    void undoFailedWrite(std::vector<Pending> &sent, std::size_t failed);
    void ensurePrepared(Prepared &p, const QString &sql);
};

namespace {

[[noreturn]] void fail(const QString &engineMessage, const QString &sql)
{
    throw DatabaseError(QStringLiteral("Помилка бази даних: %1\nSQL: %2").arg(engineMessage.trimmed(), sql));
}

// A change the user's role may not make: the server's words alone do not tell a user who may
// only read the register why, nor whom to ask.
std::optional<QString> rightsRefusal(const PGresult *result, const QString &engineMessage)
{
    if (!result || qstrcmp(PQresultErrorField(result, PG_DIAG_SQLSTATE), "42501") != 0)
        return std::nullopt;
    return QStringLiteral("Ви можете лише переглядати цей реєстр: змінювати його вашій ролі на сервері бази даних "
                          "не дозволено. Щоб отримати право на зміни, зверніться до адміністратора реєстру.\n(%1)")
        .arg(engineMessage.trimmed());
}

QVariant readDate(const QByteArray &text, Oid type, bool withTime)
{
    if (type == kInt2Type || type == kInt4Type || type == kInt8Type || type == kFloat4Type || type == kFloat8Type
        || type == kNumericType) {
        const double value = text.toDouble();
        return withTime ? QVariant(dateTimeFromValue(value)) : QVariant(dateFromValue(value));
    }
    const QDate date = QDate::fromString(QString::fromLatin1(text.left(10)), Qt::ISODate);
    if (!date.isValid())
        return {};
    if (!withTime)
        return date;
    // The server writes up to six digits of a second's fraction; milliseconds are kept.
    QTime time =
        text.size() > 11 ? QTime::fromString(QString::fromLatin1(text.mid(11, 12)), Qt::ISODateWithMs) : QTime(0, 0);
    if (!time.isValid())
        time = QTime(0, 0);
    return QDateTime(date, time, Qt::UTC);
}

qint64 readInteger(const QByteArray &text, Oid type)
{
    if (type == kBoolType)
        return text == "t" ? 1 : 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : qint64(text.toDouble());
}

class PostgresStatement : public Statement
{
public:
    PostgresStatement(PostgresConnection::Session &session, const QString &sql, std::shared_ptr<Prepared> prepared)
        : m_session(session)
        , m_sql(sql)
        , m_prepared(std::move(prepared))
        , m_values(m_prepared->server.names.size())
    {}

    QString sql() const override { return m_sql; }

    QStringList parameterNames() const override
    {
        QStringList names;
        for (const QString &n : m_prepared->server.names) {
            if (!n.isEmpty())
                names << n;
        }
        return names;
    }

    void bind(const QString &name, const QVariant &value) override
    {
        const QStringList &names = m_prepared->server.names;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return bind(int(i + 1), value);
        }
        throw DatabaseError(QStringLiteral("Параметр \"%1\" не знайдено\nSQL: %2").arg(name, m_sql));
    }

    void bind(int position, const QVariant &value) override
    {
        if (position < 1 || position > m_values.size())
            throw DatabaseError(QStringLiteral("Параметра %1 немає\nSQL: %2").arg(position).arg(m_sql));
        Parameter text = parameterText(value);
        // The same value again keeps the rows run ahead with it.
        if (m_rows && !(m_aheadAt >= 0 && text == m_values[position - 1]))
            reset();
        m_values[position - 1] = std::move(text);
    }

    bool next() override
    {
        if (m_aheadAt >= 0) {
            const bool current = m_aheadAt == m_session.exchanges;
            m_aheadAt = -1;
            if (current) {
                m_rows = m_session.checked(std::move(m_rows), m_sql);
                m_row = 0;
                return m_row < PQntuples(m_rows.get());
            }
            m_rows.reset();
        }
        if (!m_rows) {
            prepareToRun();
            m_rows = m_readOnly ? m_session.runReadOnly(call(), m_sql) : m_session.runPrepared(call(), m_sql);
            m_session.noteChanges(m_rows.get());
            m_row = 0;
        } else {
            ++m_row;
        }
        return m_row < PQntuples(m_rows.get());
    }

    void reset() override
    {
        m_rows.reset();
        m_row = -1;
        m_aheadAt = -1;
    }

    void prepareToRun()
    {
        m_session.reconnectIfLost();
        m_session.ensurePrepared(*m_prepared, m_sql);
    }

    Call call() const { return {m_prepared->name.toUtf8(), m_values, m_sql}; }

    // Every run of it only reads; it is never run ahead with others.
    void makeReadOnly() { m_readOnly = true; }
    bool isReadOnly() const { return m_readOnly; }

    void runWrite() override
    {
        reset();
        prepareToRun(); // a lost connection is made again first: its steps are gone with it
        if (m_readOnly || !m_session.canDefer())
            return Statement::runWrite();
        m_session.pending.push_back({QString(), call()});
        ++m_session.exchanges; // what was read ahead no longer holds
    }

    // What runTogether got for this statement, or null where the server skipped it.
    void takeAhead(Result result)
    {
        reset();
        if (!result)
            return;
        m_rows = std::move(result);
        m_aheadAt = m_session.exchanges;
    }

    int columnCount() const override { return PQnfields(m_prepared->description.get()); }

    QString columnName(int column) const override
    {
        return m_session.spelled(QString::fromUtf8(PQfname(m_prepared->description.get(), column)), m_prepared->server);
    }

    QVariant value(int column, FieldType type) const override
    {
        if (!m_rows || m_row < 0 || m_row >= PQntuples(m_rows.get()) || PQgetisnull(m_rows.get(), m_row, column))
            return {};
        const QByteArray text(PQgetvalue(m_rows.get(), m_row, column), PQgetlength(m_rows.get(), m_row, column));
        const Oid storage = PQftype(m_rows.get(), column);
        switch (type) {
        case FieldType::AutoInc:
        case FieldType::Integer: return int(readInteger(text, storage));
        case FieldType::Float: return text.toDouble();
        case FieldType::Text:
        case FieldType::Memo: return QString::fromUtf8(text);
        case FieldType::Date: return readDate(text, storage, false);
        case FieldType::DateTime: return readDate(text, storage, true);
        case FieldType::Variant: break;
        }
        switch (storage) {
        case kBoolType:
        case kInt2Type:
        case kInt4Type: return int(readInteger(text, storage));
        case kInt8Type: {
            const qint64 n = readInteger(text, storage);
            return n == qint64(int(n)) ? QVariant(int(n)) : QVariant(n);
        }
        case kFloat4Type:
        case kFloat8Type:
        case kNumericType: return text.toDouble();
        case kDateType: return readDate(text, storage, false);
        case kTimestampType:
        case kTimestampTzType: return readDate(text, storage, true);
        case kByteaType: {
            size_t length = 0;
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text.constData()), &length);
            const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return out;
        }
        default: return QString::fromUtf8(text);
        }
    }

private:
    // Every value goes as text, except bytes.
    static Parameter parameterText(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::UnknownType: return std::nullopt;
        case QMetaType::Bool: return Value{value.toBool() ? "1" : "0"};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short: return Value{QByteArray::number(value.toLongLong())};
        case QMetaType::Double:
        case QMetaType::Float: return Value{QByteArray::number(value.toDouble(), 'g', 17)};
        case QMetaType::QDate: return Value{value.toDate().toString(Qt::ISODate).toLatin1()};
        case QMetaType::QDateTime:
            return Value{value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()};
        case QMetaType::QByteArray: return Value{value.toByteArray(), true};
        default:
            if (value.isNull())
                return std::nullopt;
            return Value{value.toString().toUtf8()};
        }
    }

    PostgresConnection::Session &m_session;
    QString m_sql;
    std::shared_ptr<Prepared> m_prepared;
    QList<Parameter> m_values;
    Result m_rows{nullptr, &PQclear};
    int m_row = -1;
    int m_aheadAt = -1; // the exchange that ran it ahead, while its rows are not read yet
    bool m_readOnly = false;
};

// Where the connection goes, for messages: the library's own reading of the target, which
// never holds the password.
QString describeTarget(PGconn *conn)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    return QStringLiteral("%1@%2:%3/%4")
        .arg(QString::fromUtf8(PQuser(conn)), host.isEmpty() ? QStringLiteral("localhost") : host,
             QString::fromUtf8(PQport(conn)), QString::fromUtf8(PQdb(conn)));
}

} // namespace

void PostgresConnection::Session::lose(const PGresult *result)
{
    // The server's own words when it said why; else the library's first line ("server closed
    // the connection unexpectedly"), without the hints after it.
    QString reason = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
    if (reason.isEmpty()) {
        // A fatal error that came between commands is kept as the library's text, with the
        // severity before it ("FATAL:  …").
        static const QRegularExpression severity(QStringLiteral("^\\S+:  "));
        reason = QString::fromUtf8(PQerrorMessage(conn)).trimmed().section(QLatin1Char('\n'), 0, 0).remove(severity);
    }
    lost = true;
    forgetSession();
    throw DatabaseError(QStringLiteral("З'єднання з сервером бази даних втрачено, дію не виконано: %1\n"
                                       "Повторіть її: програма з'єднається знову.")
                            .arg(reason));
}

// The server's error, or the loss of the connection, as the user should read it.
Result PostgresConnection::Session::checked(Result result, const QString &sql)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    if (sessionEnded(result.get()))
        lose(result.get());
    if (QByteArray(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) == kLockNotAvailable)
        throw DatabaseError(lockWaitMessage(sql));
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn));
    if (const std::optional<QString> refusal = rightsRefusal(result.get(), message))
        throw DatabaseError(*refusal);
    fail(message, sql);
}

namespace {

// The values of a call as the client library takes them, pointing into the call.
struct CallArrays
{
    explicit CallArrays(const Call &call)
    {
        for (const Parameter &p : call.values) {
            values.push_back(p ? p->bytes.constData() : nullptr);
            lengths.push_back(p ? int(p->bytes.size()) : 0);
            formats.push_back(p && p->binary ? 1 : 0);
        }
    }
    int count() const { return int(values.size()); }

    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

} // namespace

void PostgresConnection::Session::sendCall(const Call &call)
{
    const CallArrays a(call);
    PQsendQueryPrepared(conn, call.name.constData(), a.count(), a.values.data(), a.lengths.data(), a.formats.data(), 0);
}

Result PostgresConnection::Session::runPrepared(const Call &call, const QString &sql)
{
    if (pending.empty()) {
        const CallArrays a(call);
        return run(PQexecPrepared(conn, call.name.constData(), a.count(), a.values.data(), a.lengths.data(),
                                  a.formats.data(), 0),
                   sql);
    }
    std::vector<Result> results = pipeline({call});
    return checked(std::move(results.front()), sql);
}

// In a read-only transaction of its own, or, inside the program's transaction, in a step whose
// transaction_read_only is on: the server then refuses every change (DELETE ... RETURNING, a
// writing WITH, nextval and setval, row locks). Either is rolled back after it, so that what it
// set for the session (set_config) goes with it; the program's own transaction goes on as it was.
Result PostgresConnection::Session::runReadOnly(const Call &call, const QString &sql)
{
    // The program's writes go first: an error of theirs would send the step commands after it
    // again, these among them.
    sendWrites();
    const bool own = steps == 0 && PQtransactionStatus(conn) == PQTRANS_IDLE;
    if (own) {
        pending.push_back({QStringLiteral("BEGIN READ ONLY"), std::nullopt});
    } else {
        pending.push_back({QStringLiteral("SAVEPOINT read_only"), std::nullopt});
        pending.push_back({QStringLiteral("SET LOCAL transaction_read_only = on"), std::nullopt});
    }
    std::vector<Result> results = pipeline({call});
    if (PQstatus(conn) == CONNECTION_OK)
        run(PQexec(conn, own ? "ROLLBACK" : "ROLLBACK TO read_only; RELEASE read_only"), sql);
    Result &result = results.front();
    const char *state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (state && qstrcmp(state, "25006") == 0) // read_only_sql_transaction
        throw readOnlyRefusal(QStringLiteral("інструкція змінює дані (сервер: %1)")
                                  .arg(QString::fromUtf8(PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY))),
                              sql);
    return checked(std::move(result), sql);
}

std::vector<Result> PostgresConnection::Session::pipeline(const std::vector<Call> &calls)
{
    std::vector<Pending> items = std::exchange(pending, {});
    if (PQenterPipelineMode(conn) != 1)
        checked(Result(nullptr, &PQclear), QStringLiteral("pipeline"));
    ++exchanges;
    for (const Pending &item : items) {
        if (item.write)
            sendCall(*item.write);
        else
            PQsendQueryParams(conn, item.command.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    for (const Call &c : calls)
        sendCall(c);
    PQpipelineSync(conn);
    // Each command's result comes followed by a null; after the last one, the sync's. After an
    // error the server skips the rest.
    QString failed;
    std::optional<QString> refused;
    std::optional<std::size_t> failedWrite;
    std::vector<Result> results;
    const std::size_t sent = items.size() + calls.size();
    for (std::size_t i = 0; i < sent; ++i) {
        Result result(PQgetResult(conn), &PQclear);
        if (!result)
            lose(nullptr);
        while (PGresult *more = PQgetResult(conn))
            PQclear(more);
        const ExecStatusType status = PQresultStatus(result.get());
        const bool error = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_PIPELINE_ABORTED;
        if (error && sessionEnded(result.get()))
            lose(result.get());
        if (i >= items.size()) {
            results.push_back(status == PGRES_PIPELINE_ABORTED ? Result(nullptr, &PQclear) : std::move(result));
        } else if (error && failed.isEmpty()) {
            const Pending &item = items[i];
            const QString sql = item.write ? item.write->sql : item.command;
            failed = QByteArray(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) == kLockNotAvailable
                ? lockWaitMessage(sql)
                : QStringLiteral("Помилка бази даних: %1\nSQL: %2")
                      .arg(QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed(), sql);
            refused = rightsRefusal(result.get(), QString::fromUtf8(PQresultErrorMessage(result.get())));
            if (item.write)
                failedWrite = i;
        }
    }
    Result sync(PQgetResult(conn), &PQclear);
    if (PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC)
        lose(sync.get());
    PQexitPipelineMode(conn);
    if (failedWrite)
        undoFailedWrite(items, *failedWrite);
    if (refused)
        throw DatabaseError(*refused);
    if (!failed.isEmpty())
        throw DatabaseError(failed);
    while (results.size() < calls.size())
        results.emplace_back(nullptr, &PQclear);
    return results;
}

// A write that failed after its step was released undoes that step as an error inside it would
// have. The step commands the server skipped after it are sent again, so that the server's steps
// stay those the program has open; the writes it skipped are dropped: the work stops at the error.
void PostgresConnection::Session::undoFailedWrite(std::vector<Pending> &sent, std::size_t failed)
{
    run(PQexec(conn, "ROLLBACK TO step"), QStringLiteral("ROLLBACK TO step"));
    for (std::size_t i = failed + 1; i < sent.size(); ++i) {
        if (!sent[i].write)
            pending.push_back(std::move(sent[i]));
    }
}

void PostgresConnection::Session::ensurePrepared(Prepared &p, const QString &sql)
{
    if (p.generation == generation)
        return;
    const QByteArray name = p.name.toUtf8();
    run(PQprepare(conn, name.constData(), p.server.sql.toUtf8().constData(), 0, nullptr), sql);
    p.description = run(PQdescribePrepared(conn, name.constData()), sql);
    p.generation = generation;
}

void PostgresConnection::Session::startSession()
{
    // Dates in and out as ISO texts, date-times as they stand, with no zone moved; the
    // server's notices ("already exists, skipping") are no business of the user's.
    // The program's statements find rows by key and link: one plan serves every value, where
    // planning each run anew cost the server more than running it.
    // A wait for a row or table another user holds ends, after 10 s or what the office set for
    // the role, the database or the address ("options=-clock_timeout=5s").
    run(PQexec(conn,
               "SET DateStyle = ISO, YMD; SET TimeZone = 'UTC'; SET client_min_messages = warning; "
               "SET plan_cache_mode = force_generic_plan; "
               "SELECT set_config('lock_timeout', '10s', false) WHERE current_setting('lock_timeout') = '0'"),
        QStringLiteral("SET"));
    // The computer the program runs on, for the history's rows: the server knows only its address.
    const QByteArray host = computerName().toUtf8();
    const char *values[] = {host.constData()};
    run(PQexecParams(conn, "SELECT set_config('varnela.host', $1, false)", 1, nullptr, values, nullptr, nullptr, 0),
        QStringLiteral("SET varnela.host"));
}

// Who holds what this session waited for until its lock_timeout ran out, as "olena (varnela)":
// the other sessions holding more than a read's lock on a table the statement names. The wait is
// over and the failed work undone, so the server no longer tells whom it was for. Asked on a
// connection of its own: this session's transaction takes no command after its error.
QString PostgresConnection::Session::lockHolders(const QString &sql)
{
    static const QRegularExpression named(QStringLiteral(R"((?:FROM|JOIN|UPDATE|INTO|TABLE)\s+"?([A-Za-z_]\w*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QRegularExpressionMatch &m : named.globalMatch(sql))
        tables << m.captured(1).toLower();
    QByteArrayList keywords;
    QByteArrayList values;
    PQconninfoOption *options = PQconninfo(conn);
    for (PQconninfoOption *o = options; o && o->keyword; ++o) {
        if (o->val && *o->val) {
            keywords << o->keyword;
            values << o->val;
        }
    }
    PQconninfoFree(options);
    std::vector<const char *> k;
    std::vector<const char *> v;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        k.push_back(keywords[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn *probe = PQconnectdbParams(k.data(), v.data(), 0);
    const QByteArray pid = QByteArray::number(PQbackendPID(conn));
    const QByteArray names = (QLatin1Char('{') + tables.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
    const char *parameters[] = {pid.constData(), names.constData()};
    Result holders(PQexecParams(probe,
                                "SELECT string_agg(DISTINCT a.usename || CASE WHEN a.application_name <> '' "
                                "THEN ' (' || a.application_name || ')' ELSE '' END, ', ') "
                                "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                "WHERE l.granted AND l.locktype = 'relation' AND l.mode <> 'AccessShareLock' "
                                "AND l.pid NOT IN ($1::integer, pg_backend_pid()) "
                                "AND l.relation IN (SELECT to_regclass(quote_ident(t)) FROM unnest($2::text[]) t)",
                                2, nullptr, parameters, nullptr, nullptr, 0),
                   &PQclear);
    QString found;
    if (PQresultStatus(holders.get()) == PGRES_TUPLES_OK && PQntuples(holders.get()) == 1)
        found = QString::fromUtf8(PQgetvalue(holders.get(), 0, 0));
    holders.reset();
    PQfinish(probe);
    return found;
}

PostgresConnection::PostgresConnection(const QString &target)
    : m_session(std::make_unique<Session>())
{
    // The library's own error for an address it cannot read may quote a piece of the password.
    if (!isServerAddress(target))
        throw DatabaseError(QStringLiteral("Не вдалося прочитати адресу сервера бази даних: перевірте, як її записано "
                                           "(postgresql://користувач@сервер/база або host=… dbname=… user=…)"));
    const QByteArray dbname = target.toUtf8();
    // The target comes first so that the settings after it hold whatever it says. The program's
    // name is the one an office did not give (application_name in the target, a service file or
    // PGAPPNAME): a user another one waits for is told by it.
    const char *keywords[] = {"dbname", "client_encoding", "fallback_application_name", nullptr};
    const char *values[] = {dbname.constData(), "UTF8", "varnela", nullptr};
    m_session->conn = PQconnectdbParams(keywords, values, 1);
    if (!m_session->conn)
        throw DatabaseError(QStringLiteral("Не вистачає пам'яті для з'єднання з сервером бази даних"));
    if (PQstatus(m_session->conn) != CONNECTION_OK) {
        const QString message =
            QStringLiteral("Не вдалося з'єднатися з сервером бази даних \"%1\": %2")
                .arg(describeTarget(m_session->conn), QString::fromUtf8(PQerrorMessage(m_session->conn)).trimmed());
        PQfinish(m_session->conn);
        throw DatabaseError(message);
    }
    m_session->startSession();
}

PostgresConnection::~PostgresConnection() { PQfinish(m_session->conn); }

std::unique_ptr<Statement> PostgresConnection::prepare(const QString &sql)
{
    m_session->reconnectIfLost();
    // A program that builds its SQL anew (with numbers in it) would fill the server; live
    // statements prepare themselves again after the clean-up.
    if (m_session->prepared.size() >= kMostPrepared && !m_session->failedTransaction()) {
        m_session->sendWrites(); // they name statements about to go
        m_session->run(PQexec(m_session->conn, "DEALLOCATE ALL"), QStringLiteral("DEALLOCATE ALL"));
        m_session->prepared.clear();
        ++m_session->generation;
    }
    std::shared_ptr<Prepared> &p = m_session->prepared[sql];
    if (!p) {
        auto fresh = std::make_shared<Prepared>();
        fresh->name = QStringLiteral("s%1").arg(++m_session->statementsMade);
        fresh->server = toServerSql(sql);
        m_session->learn(fresh->server);
        try {
            m_session->ensurePrepared(*fresh, sql);
        } catch (...) {
            m_session->prepared.remove(sql);
            throw;
        }
        p = std::move(fresh);
    } else {
        m_session->ensurePrepared(*p, sql);
    }
    return std::make_unique<PostgresStatement>(*m_session, sql, p);
}

std::unique_ptr<Statement> PostgresConnection::prepareReadOnly(const QString &sql)
{
    std::unique_ptr<Statement> statement = prepare(sql);
    static_cast<PostgresStatement &>(*statement).makeReadOnly();
    return statement;
}

void PostgresConnection::execute(const QString &sql)
{
    // What a rollback would undo went with a lost session; the next command connects again.
    if (m_session->lost && sql == QLatin1String("ROLLBACK"))
        return;
    m_session->reconnectIfLost();
    const ServerSql server = toServerSql(sql);
    m_session->learn(server);
    const Result result = m_session->run(PQexec(m_session->conn, m_session->withPending(server.sql).constData()), sql);
    m_session->noteChanges(result.get());
}

qint64 PostgresConnection::lastInsertId() const
{
    // Asking before any sequence was used is an error, which would spoil an open transaction:
    // it is asked inside a step of its own then.
    PGconn *conn = m_session->conn;
    ++m_session->exchanges;
    if (!m_session->pending.empty())
        PQclear(PQexec(conn, m_session->withPending(QString()).constData()));
    const bool inTransaction = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (inTransaction)
        PQclear(PQexec(conn, "SAVEPOINT last_id"));
    Result result(PQexec(conn, "SELECT lastval()"), &PQclear);
    const bool ok = PQresultStatus(result.get()) == PGRES_TUPLES_OK;
    if (!ok && m_session->sessionEnded(result.get()))
        m_session->lose(result.get());
    if (inTransaction)
        PQclear(PQexec(conn, ok ? "RELEASE last_id" : "ROLLBACK TO last_id; RELEASE last_id"));
    return ok ? QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong() : 0;
}

int PostgresConnection::rowsAffected() const { return m_session->rowsAffected; }

QStringList PostgresConnection::tableNames()
{
    auto stmt = prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                       "current_schema() AND table_type = 'BASE TABLE' AND table_name <> ?"));
    stmt->bind(1, QString::fromLatin1(kVersionTable));
    QStringList names;
    while (stmt->next())
        names << m_session->spelling(stmt->value(0, FieldType::Text).toString());
    return names;
}

int PostgresConnection::schemaVersion()
{
    auto exists = prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    exists->bind(1, QString::fromLatin1(kVersionTable));
    if (!exists->next() || exists->value(0, FieldType::Integer).toInt() == 0)
        return 0;
    auto stmt = prepare(QStringLiteral("SELECT version FROM %1").arg(QLatin1String(kVersionTable)));
    return stmt->next() ? stmt->value(0, FieldType::Integer).toInt() : 0;
}

void PostgresConnection::setSchemaVersion(int version)
{
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version integer NOT NULL); DELETE FROM %1; "
                           "INSERT INTO %1 VALUES (%2)")
                .arg(QLatin1String(kVersionTable))
                .arg(version));
}

void PostgresConnection::beginTransaction() { execute(QStringLiteral("BEGIN")); }

// Steps wait to be sent with the next statement; one in which nothing was done is never sent.
// The server takes a step only inside a transaction: the outermost step is a transaction itself.
void PostgresConnection::beginStep()
{
    Session &session = *m_session;
    session.reconnectIfLost();
    if (session.steps == 0 && PQtransactionStatus(session.conn) == PQTRANS_IDLE) {
        session.pending.push_back({QStringLiteral("BEGIN"), std::nullopt});
        session.stepsOwnTransaction = true;
    } else {
        session.pending.push_back({QStringLiteral("SAVEPOINT step"), std::nullopt});
    }
    ++session.steps;
}

void PostgresConnection::endStep(bool keep)
{
    Session &session = *m_session;
    // A lost connection took its steps with it.
    if (session.steps == 0)
        return;
    // A transaction is kept only with every write in it: their errors come before the commit.
    if (keep && session.steps == 1 && session.stepsOwnTransaction)
        session.sendWrites();
    const bool last = --session.steps == 0 && session.stepsOwnTransaction;
    const QString opened = last ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT step");
    if (!session.pending.empty() && !session.pending.back().write && session.pending.back().command == opened) {
        session.pending.pop_back(); // nothing was done in it
        if (last)
            session.stepsOwnTransaction = false;
        return;
    }
    if (last) {
        session.stepsOwnTransaction = false;
        if (keep) {
            execute(QStringLiteral("COMMIT"));
        } else {
            session.pending.clear();
            session.run(PQexec(session.conn, "ROLLBACK"), QStringLiteral("ROLLBACK"));
        }
        return;
    }
    if (keep) {
        session.pending.push_back({QStringLiteral("RELEASE step"), std::nullopt});
        return;
    }
    // A step is undone only on an error already on its way; a write of an earlier step failing
    // now has nothing to add to it.
    try {
        session.sendWrites();
    } catch (const DatabaseError &) {
        if (session.lost)
            throw;
    }
    // Undone at once: a transaction an error spoilt takes nothing else until then.
    session.run(PQexec(session.conn, session.withPending(QStringLiteral("ROLLBACK TO step; RELEASE step")).constData()),
                QStringLiteral("ROLLBACK TO step"));
}

void PostgresConnection::runTogether(const std::vector<Statement *> &statements)
{
    std::vector<PostgresStatement *> batch;
    for (Statement *statement : statements) {
        auto *own = dynamic_cast<PostgresStatement *>(statement);
        if (own && !own->isReadOnly())
            batch.push_back(own);
    }
    if (batch.size() < 2)
        return;
    std::vector<Call> calls;
    for (PostgresStatement *statement : batch) {
        statement->prepareToRun();
        calls.push_back(statement->call());
    }
    std::vector<Result> results = m_session->pipeline(calls);
    for (std::size_t i = 0; i < batch.size(); ++i)
        batch[i]->takeAhead(std::move(results[i]));
}

QString PostgresConnection::serverVersion() const
{
    const int version = PQserverVersion(m_session->conn);
    return QStringLiteral("PostgreSQL %1.%2").arg(version / 10000).arg(version % 10000);
}

void PostgresConnection::knowNames(const QStringList &names)
{
    for (const QString &name : names)
        m_session->spellings.insert(name.toLower(), name);
}

QString PostgresConnection::columnDeclaration(const FieldDef &field, bool isKey, bool storeAssignedKey) const
{
    QString type;
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: type = QStringLiteral("integer"); break;
    case FieldType::Text:
        type = QStringLiteral("varchar(%1) COLLATE %2").arg(field.size).arg(QLatin1String(kCollation));
        break;
    case FieldType::Float: type = QStringLiteral("double precision"); break;
    case FieldType::Date: type = QStringLiteral("date"); break;
    case FieldType::DateTime: type = QStringLiteral("timestamp(3)"); break;
    case FieldType::Memo: type = QStringLiteral("text COLLATE %1").arg(QLatin1String(kCollation)); break;
    case FieldType::Variant: break;
    }
    if (!isKey)
        return type;
    // A sequence never hands out a number twice, not even a deleted row's.
    return type
        + (storeAssignedKey ? QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                            : QStringLiteral(" PRIMARY KEY"));
}

// Indexes hold empty values first, as the program orders them, so that ordered reads use them.
QString PostgresConnection::indexedColumn(const QString &quotedName) const
{
    return quotedName + QStringLiteral(" NULLS FIRST");
}

QString PostgresConnection::rowLockClause() const { return QStringLiteral(" FOR UPDATE"); }

void PostgresConnection::lockTable(const QString &table)
{
    // Conflicts with itself and with every writer, not with readers.
    execute(QStringLiteral("LOCK TABLE \"%1\" IN SHARE ROW EXCLUSIVE MODE").arg(table));
}

namespace {

// The sequence that gives the table's keys, as the server names it (quoted as it needs);
// empty when the key is not the store's.
QString keySequence(Connection &c, const QString &table, const QString &keyField)
{
    auto sequence = c.prepare(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"));
    sequence->bind(1, QLatin1Char('"') + table.toLower() + QLatin1Char('"'));
    sequence->bind(2, keyField.toLower());
    return sequence->next() ? sequence->value(0, FieldType::Text).toString() : QString();
}

} // namespace

qint64 PostgresConnection::storeKeyCounter(const QString &table, const QString &keyField)
{
    const QString sequence = keySequence(*this, table, keyField);
    if (sequence.isEmpty())
        return 0;
    // A sequence not used yet reads as its start with is_called false.
    auto read = prepare(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %1").arg(sequence));
    return read->next() ? read->value(0, FieldType::Variant).toLongLong() : 0;
}

void PostgresConnection::setStoreKeyCounter(const QString &table, const QString &keyField, qint64 highest)
{
    auto set = prepare(QStringLiteral("SELECT setval(?::regclass, ?, ?)"));
    set->bind(1, keySequence(*this, table, keyField));
    set->bind(2, std::max<qint64>(highest, 1));
    set->bind(3, highest > 0);
    set->next();
}

QVariant PostgresConnection::reserveKey(const QString &table, const QString &keyField)
{
    constexpr int kBatch = 64;
    Session::ReservedKeys &reserved = m_session->reservedKeys[table.toLower()];
    std::vector<qint64> &keys = reserved.keys;
    if (keys.empty()) {
        if (reserved.sequence.isEmpty())
            reserved.sequence = keySequence(*this, table, keyField);
        if (reserved.sequence.isEmpty())
            return {};
        // Numbers a sequence gave are never given again, used or not, committed or not.
        auto take = prepare(QStringLiteral("SELECT nextval(?::regclass) FROM generate_series(1, %1)").arg(kBatch));
        take->bind(1, reserved.sequence);
        while (take->next())
            keys.push_back(take->value(0, FieldType::Variant).toLongLong());
        std::reverse(keys.begin(), keys.end());
    }
    const qint64 key = keys.back();
    keys.pop_back();
    return key;
}

void PostgresConnection::sendWrites() { m_session->sendWrites(); }

QString PostgresConnection::engineName() const { return serverVersion(); }

// A row written with a key of its own moves the table's sequence past it, as a key the file's
// store assigns never falls on a key given before, whoever gave it. It moves the sequence with
// its owner's rights: an estimator's role needs only to take numbers from it, never to set it.
constexpr char kKeyFollowsFunction[] = R"(CREATE OR REPLACE FUNCTION varnela_key_follows() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$
DECLARE
  given bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;
  sequence text := pg_get_serial_sequence(quote_ident(TG_TABLE_SCHEMA) || '.' || quote_ident(TG_TABLE_NAME), TG_ARGV[0]);
  highest bigint;
BEGIN
  EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %s', sequence) INTO highest;
  IF given > highest THEN
    PERFORM setval(sequence, given);
  END IF;
  RETURN NEW;
END
$body$)";

// Only a key above the sequence's last one calls the function: a key the sequence gave costs
// the insert a comparison, not a call of a function on every row.
QStringList PostgresConnection::storeKeyStatements(const TableDef &table) const
{
    return {
        QStringLiteral("DO $do$ BEGIN EXECUTE format('CREATE OR REPLACE TRIGGER %I BEFORE INSERT ON %I FOR EACH ROW "
                       "WHEN (NEW.%I > coalesce(pg_sequence_last_value(%L::regclass), 0)) "
                       "EXECUTE FUNCTION varnela_key_follows(%L)', '%1_key_follows', '%1', '%2', "
                       "pg_get_serial_sequence('\"%1\"', '%2'), '%2'); END $do$")
            .arg(table.name.toLower(), table.fields.first().name.toLower())};
}

// The server names the user itself (session_user), on every row of the history whoever writes
// it: a user cannot write another's name. Only the owner of the history (a copy of a register
// being made) keeps the time, user and host a row brings. The host is what the program said.
QStringList PostgresConnection::historyStatements(const RowHistory &history) const
{
    const TableDef log = history.table();
    const QString watched = history.watched.name.toLower();
    const QString key = quoted(history.watched.fields.first().name);
    const QString label = quoted(history.labelField);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2, %3, \"Action\", \"Fields\") ").arg(quoted(log.name), key, label);
    const ChangeSql sql{
        [](const QString &a, const QString &b) { return QStringLiteral("%1 IS DISTINCT FROM %2").arg(a, b); },
        [](const QString &v) { return QStringLiteral("CAST(%1 AS TEXT)").arg(v); },
    };
    const QString stamp = log.name.toLower() + QStringLiteral("_stamp");
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                       "BEGIN\n"
                       "  IF NEW.\"Stamp\" IS NULL OR NEW.\"UserName\" IS NULL OR NOT pg_has_role(session_user, "
                       "(SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'USAGE') THEN\n"
                       "    NEW.\"Stamp\" := now() AT TIME ZONE 'UTC';\n"
                       "    NEW.\"UserName\" := session_user;\n"
                       "    NEW.\"Host\" := left(coalesce(nullif(current_setting('varnela.host', true), ''), "
                       "host(inet_client_addr()), ''), %2);\n"
                       "  END IF;\n"
                       "  RETURN NEW;\n"
                       "END\n"
                       "$body$")
            .arg(stamp)
            .arg(log.field(QStringLiteral("Host"))->size), // a long name the program was told must not fail a write
        QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT ON \"%2\" FOR EACH ROW EXECUTE FUNCTION %1()")
            .arg(stamp, log.name),
        // What was written stays as written, whatever rights on the table an office granted its
        // estimators: only the owner (a copy of a register being made) rewrites the history.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1_kept() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
            "BEGIN\n"
            "  IF NOT pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), "
            "'USAGE') THEN\n"
            "    RAISE EXCEPTION 'Історію змін не змінюють і не видаляють: її рядки залишаються, як записані';\n"
            "  END IF;\n"
            "  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;\n"
            "END\n"
            "$body$")
            .arg(log.name.toLower()),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_kept BEFORE UPDATE OR DELETE ON \"%2\" FOR EACH ROW "
                       "EXECUTE FUNCTION %1_kept()")
            .arg(log.name.toLower(), log.name),
        // Numbers with 15 significant digits, as the file writes them: 7595.12, not 7595.120000000001.
        // The history is the one of the register's own schema, whatever the writing session's path.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1_history() RETURNS trigger LANGUAGE plpgsql SET extra_float_digits = 0 "
            "SET search_path FROM CURRENT AS $body$\n"
            "DECLARE\n"
            "  changed text;\n"
            "BEGIN\n"
            "  IF TG_OP = 'INSERT' THEN\n"
            "    %2 VALUES (NEW.%3, NEW.%4, coalesce(nullif(current_setting('varnela.note_action', true), ''), "
            "'%5'), coalesce(current_setting('varnela.note_details', true), ''));\n"
            "  ELSIF TG_OP = 'DELETE' THEN\n"
            "    %2 VALUES (OLD.%3, OLD.%4, '%6', '');\n"
            "  ELSE\n"
            "    changed := %7;\n"
            "    IF changed <> '' THEN\n"
            "      %2 VALUES (NEW.%3, NEW.%4, '%8', left(changed, length(changed) - 2));\n"
            "    END IF;\n"
            "  END IF;\n"
            "  RETURN NULL;\n"
            "END\n"
            "$body$")
            .arg(watched, insert, key, label, QLatin1String(kCreatedAction), QLatin1String(kDeletedAction),
                 changedFieldsExpression(*this, history, sql), QLatin1String(kChangedAction)),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_history AFTER INSERT OR UPDATE OR DELETE ON \"%2\" FOR EACH ROW "
                       "EXECUTE FUNCTION %1_history()")
            .arg(watched, history.watched.name),
    };
}

// The marks are the register's own schema's, whatever the writing session's path. An estimator
// who may write the detail rows may write the marks too (the office's grants reach every table).
QStringList PostgresConnection::changeMarkStatements(const ChangeMark &mark) const
{
    const auto q = [](const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    const QString function = mark.name.toLower();
    QStringList written;
    for (const QString &f : mark.writtenFields)
        written << QStringLiteral("NEW.%1 IS DISTINCT FROM OLD.%1").arg(q(f));
    return {
        QStringLiteral("CREATE OR REPLACE FUNCTION %1_set() RETURNS trigger LANGUAGE plpgsql "
                       "SET search_path FROM CURRENT AS $body$\n"
                       "DECLARE\n"
                       "  links integer[];\n"
                       "BEGIN\n"
                       "  IF TG_OP = 'INSERT' THEN\n"
                       "    links := ARRAY[NEW.%5];\n"
                       "  ELSIF TG_OP = 'DELETE' THEN\n"
                       "    links := ARRAY[OLD.%5];\n"
                       "  ELSE\n"
                       "    links := ARRAY[OLD.%5, NEW.%5];\n"
                       "  END IF;\n"
                       // A detail row whose link names no owner (one left behind) marks nothing.
                       "  INSERT INTO %2 (%3) SELECT %3 FROM %4 WHERE %5 = ANY (links) AND %3 IS NOT NULL "
                       "ON CONFLICT DO NOTHING;\n"
                       "  RETURN NULL;\n"
                       "END\n"
                       "$body$")
            .arg(function, q(mark.name), q(mark.ownerKey), q(mark.link), q(mark.linkKey)),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_set AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW "
                       "EXECUTE FUNCTION %1_set()")
            .arg(function, q(mark.detail)),
        QStringLiteral("CREATE OR REPLACE FUNCTION %1_clear() RETURNS trigger LANGUAGE plpgsql "
                       "SET search_path FROM CURRENT AS $body$\n"
                       "BEGIN\n"
                       "  DELETE FROM %2 WHERE %3 = OLD.%3;\n"
                       "  RETURN NULL;\n"
                       "END\n"
                       "$body$")
            .arg(function, q(mark.name), q(mark.ownerKey)),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_written AFTER UPDATE ON %2 FOR EACH ROW WHEN (%3) "
                       "EXECUTE FUNCTION %1_clear()")
            .arg(function, q(mark.owner), written.join(QLatin1String(" OR "))),
        QStringLiteral("CREATE OR REPLACE TRIGGER %1_gone AFTER DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1_clear()")
            .arg(function, q(mark.owner)),
    };
}

// The server reads a trigger function's body only when it runs: a table it names may be
// rebuilt under it.
QStringList PostgresConnection::changeMarkRemovals(const ChangeMark &) const { return {}; }

void PostgresConnection::noteHistory(const QString &action, const QString &details)
{
    auto note = prepare(QStringLiteral("SELECT set_config('varnela.note_action', ?, true), "
                                       "set_config('varnela.note_details', ?, true)"));
    note->bind(1, action);
    note->bind(2, details);
    note->next();
}

void PostgresConnection::prepareForTables()
{
    execute(QString::fromUtf8(kKeyFollowsFunction));
    auto exists = prepare(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = ? "
                                         "AND collnamespace = to_regnamespace(current_schema())"));
    exists->bind(1, QString::fromLatin1(kCollation));
    if (!exists->next())
        execute(QStringLiteral("CREATE COLLATION \"%1\" (provider = icu, locale = 'uk-UA')")
                    .arg(QLatin1String(kCollation)));
}

// The schema's object number in the key: registers in other schemas of one database settle side
// by side. The wait has no end of its own, whatever the session's lock_timeout: another user's
// upgrade of a large register takes what it takes, and the commands after it keep their limit.
void PostgresConnection::lockSchema()
{
    execute(QStringLiteral("DO $do$ DECLARE kept text := current_setting('lock_timeout'); BEGIN "
                           "PERFORM set_config('lock_timeout', '0', true); "
                           "PERFORM pg_advisory_xact_lock(x'7661726e'::bigint << 32 "
                           "| coalesce(to_regnamespace(current_schema())::oid::bigint, 0)); "
                           "PERFORM set_config('lock_timeout', kept, true); END $do$"));
}

bool PostgresConnection::mayChangeSchema(const QStringList &tables)
{
    QStringList names{QString::fromLatin1(kVersionTable)};
    for (const QString &t : tables)
        names << t.toLower();
    // Owning is what DROP, ALTER and CREATE OR REPLACE ask; a member of the owner role who
    // inherits its rights counts as the owner.
    auto allowed = prepare(QStringLiteral(
        "SELECT coalesce(has_schema_privilege(current_schema(), 'CREATE'), false) "
        "AND NOT EXISTS (SELECT 1 FROM pg_class WHERE relnamespace = to_regnamespace(current_schema()) "
        "AND relkind IN ('r', 'p') AND relname = ANY (string_to_array(?, ',')) AND NOT pg_has_role(relowner, 'USAGE')) "
        "AND NOT EXISTS (SELECT 1 FROM pg_proc WHERE pronamespace = to_regnamespace(current_schema()) "
        "AND proname = 'varnela_key_follows' AND NOT pg_has_role(proowner, 'USAGE'))"));
    allowed->bind(1, names.join(QLatin1Char(',')));
    return allowed->next() && allowed->value(0, FieldType::Integer).toInt() == 1;
}

} // namespace platform
