#include "platform/db/PostgresConnection.h"

#include "platform/Errors.h"
#include "platform/db/PostgresParameters.h"
#include "platform/system/DateValue.h"

#include <QDate>
#include <QDateTime>

#include <libpq-fe.h>

#include <optional>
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
} // namespace

struct PostgresConnection::Session
{
    PGconn *conn = nullptr;
    int rowsAffected = 0;
    int steps = 0;
    bool stepsOwnTransaction = false;
    int statementCount = 0;
    // Statements closed while the transaction had failed: the server takes nothing but a
    // rollback then, so they are dropped at the next chance.
    QStringList toDeallocate;

    bool failedTransaction() const { return PQtransactionStatus(conn) == PQTRANS_INERROR; }

    void dropClosedStatements()
    {
        if (failedTransaction())
            return;
        for (const QString &name : std::as_const(toDeallocate))
            PQclear(PQexec(conn, QStringLiteral("DEALLOCATE %1").arg(name).toUtf8().constData()));
        toDeallocate.clear();
    }

    // Counts the rows a command changed; a query leaves the count of the last change.
    void noteChanges(PGresult *result)
    {
        const QByteArray status = PQcmdStatus(result);
        if (status.startsWith("INSERT") || status.startsWith("UPDATE") || status.startsWith("DELETE"))
            rowsAffected = QByteArray(PQcmdTuples(result)).toInt();
    }
};

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

[[noreturn]] void fail(const QString &engineMessage, const QString &sql)
{
    throw DatabaseError(QStringLiteral("Помилка бази даних: %1\nSQL: %2").arg(engineMessage.trimmed(), sql));
}

// Takes the result when the server carried the command out; throws with its message otherwise.
Result checked(PGconn *conn, PGresult *raw, const QString &sql)
{
    Result result(raw, &PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    fail(QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn)), sql);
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
    QTime time = text.size() > 11 ? QTime::fromString(QString::fromLatin1(text.mid(11, 12)), Qt::ISODateWithMs)
                                  : QTime(0, 0);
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
    PostgresStatement(PostgresConnection::Session &session, const QString &sql, NumberedParameters numbered,
                      QString name, Result description)
        : m_session(session)
        , m_sql(sql)
        , m_names(std::move(numbered.names))
        , m_name(std::move(name))
        , m_description(std::move(description))
        , m_values(m_names.size())
    {}

    ~PostgresStatement() override
    {
        if (m_session.failedTransaction())
            m_session.toDeallocate << m_name;
        else
            PQclear(PQexec(m_session.conn, QStringLiteral("DEALLOCATE %1").arg(m_name).toUtf8().constData()));
    }

    QString sql() const override { return m_sql; }

    QStringList parameterNames() const override
    {
        QStringList names;
        for (const QString &n : m_names) {
            if (!n.isEmpty())
                names << n;
        }
        return names;
    }

    void bind(const QString &name, const QVariant &value) override
    {
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
                return bind(int(i + 1), value);
        }
        throw DatabaseError(QStringLiteral("Параметр \"%1\" не знайдено\nSQL: %2").arg(name, m_sql));
    }

    void bind(int position, const QVariant &value) override
    {
        if (position < 1 || position > m_values.size())
            throw DatabaseError(QStringLiteral("Параметра %1 немає\nSQL: %2").arg(position).arg(m_sql));
        if (m_rows)
            reset();
        m_values[position - 1] = parameterText(value);
    }

    bool next() override
    {
        if (!m_rows) {
            std::vector<const char *> values;
            std::vector<int> lengths;
            std::vector<int> formats;
            for (const Parameter &p : std::as_const(m_values)) {
                values.push_back(p ? p->bytes.constData() : nullptr);
                lengths.push_back(p ? int(p->bytes.size()) : 0);
                formats.push_back(p && p->binary ? 1 : 0);
            }
            m_rows = checked(m_session.conn,
                             PQexecPrepared(m_session.conn, m_name.toUtf8().constData(), int(values.size()),
                                            values.data(), lengths.data(), formats.data(), 0),
                             m_sql);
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
    }

    int columnCount() const override { return PQnfields(m_description.get()); }

    QString columnName(int column) const override { return QString::fromUtf8(PQfname(m_description.get(), column)); }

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
    struct Value
    {
        QByteArray bytes;
        bool binary = false;
    };
    using Parameter = std::optional<Value>;

    // Every value goes as text in the form the server reads for the column's type, except
    // bytes, which go as they are.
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
    QStringList m_names; // by number less one, "" for "?"
    QString m_name;      // of the statement on the server
    Result m_description;
    QList<Parameter> m_values;
    Result m_rows{nullptr, &PQclear};
    int m_row = -1;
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

PostgresConnection::PostgresConnection(const QString &target)
    : m_session(std::make_unique<Session>())
{
    const QByteArray dbname = target.toUtf8();
    // The target comes first so that the settings after it hold whatever it says.
    const char *keywords[] = {"dbname", "client_encoding", "application_name", nullptr};
    const char *values[] = {dbname.constData(), "UTF8", "varnela", nullptr};
    m_session->conn = PQconnectdbParams(keywords, values, 1);
    if (!m_session->conn)
        throw DatabaseError(QStringLiteral("Не вистачає пам'яті для з'єднання з сервером бази даних"));
    if (PQstatus(m_session->conn) != CONNECTION_OK) {
        const QString message = QStringLiteral("Не вдалося з'єднатися з сервером бази даних \"%1\": %2")
                                    .arg(describeTarget(m_session->conn),
                                         QString::fromUtf8(PQerrorMessage(m_session->conn)).trimmed());
        PQfinish(m_session->conn);
        throw DatabaseError(message);
    }
    // Dates in and out as ISO texts, date-times as they stand, with no zone moved; the
    // server's notices ("already exists, skipping") are no business of the user's.
    execute(QStringLiteral("SET DateStyle = ISO, YMD; SET TimeZone = 'UTC'; SET client_min_messages = warning"));
}

PostgresConnection::~PostgresConnection() { PQfinish(m_session->conn); }

std::unique_ptr<Statement> PostgresConnection::prepare(const QString &sql)
{
    m_session->dropClosedStatements();
    NumberedParameters numbered = numberParameters(sql);
    const QString name = QStringLiteral("s%1").arg(++m_session->statementCount);
    const QByteArray nameUtf8 = name.toUtf8();
    checked(m_session->conn,
            PQprepare(m_session->conn, nameUtf8.constData(), numbered.sql.toUtf8().constData(), 0, nullptr), sql);
    Result description = checked(m_session->conn, PQdescribePrepared(m_session->conn, nameUtf8.constData()), sql);
    return std::make_unique<PostgresStatement>(*m_session, sql, std::move(numbered), name, std::move(description));
}

void PostgresConnection::execute(const QString &sql)
{
    const Result result = checked(m_session->conn, PQexec(m_session->conn, sql.toUtf8().constData()), sql);
    m_session->noteChanges(result.get());
}

qint64 PostgresConnection::lastInsertId() const
{
    // Asking before any sequence was used is an error, which would spoil an open transaction:
    // it is asked inside a step of its own then.
    PGconn *conn = m_session->conn;
    const bool inTransaction = PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (inTransaction)
        PQclear(PQexec(conn, "SAVEPOINT last_id"));
    Result result(PQexec(conn, "SELECT lastval()"), &PQclear);
    const bool ok = PQresultStatus(result.get()) == PGRES_TUPLES_OK;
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
        names << stmt->value(0, FieldType::Text).toString();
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

void PostgresConnection::beginStep()
{
    // The server takes a step only inside a transaction; the outermost step opens one.
    if (m_session->steps == 0 && PQtransactionStatus(m_session->conn) == PQTRANS_IDLE) {
        beginTransaction();
        m_session->stepsOwnTransaction = true;
    }
    Connection::beginStep();
    ++m_session->steps;
}

void PostgresConnection::endStep(bool keep)
{
    --m_session->steps;
    Connection::endStep(keep);
    if (m_session->steps == 0 && m_session->stepsOwnTransaction) {
        m_session->stepsOwnTransaction = false;
        execute(QStringLiteral("COMMIT"));
    }
}

QString PostgresConnection::serverVersion() const
{
    const int version = PQserverVersion(m_session->conn);
    return QStringLiteral("PostgreSQL %1.%2").arg(version / 10000).arg(version % 10000);
}

} // namespace platform
