/*
 * Turns SQL text into a dataset, drawing from the text itself its parameter names and the table
 * that gives its fields their types and takes live changes. setSql closes the query and rebuilds
 * m_params; prepareOpen compiles m_sql into m_statement and maps its columns to fields;
 * rangeStatement then binds the values and hands that statement out. For reading key first,
 * keysetSql selects the keys, blockSql the rows for a group of them, and bindParameters fills what
 * parameters a statement has. Parameter names match without regard to letter case throughout.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QRegularExpression>

namespace platform {

// A doubled quote inside quoted text closes it and opens it again at once, so what follows still
// counts as quoted. From "a = :id AND b = ':x' AND c = :ID" only id is returned.
QStringList sqlParameterNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size()
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            // The loop's own ++i then lands on the character after the name, which may itself open
            // a quoted text.
            i = end - 1;
        }
    }
    return names;
}

// A name must follow FROM, so in FROM (SELECT * FROM "Cost") the outer FROM does not match and the
// inner one gives Cost, without its quotes.
QString sqlMainTable(const QString &sql)
{
    static const QRegularExpression from(QStringLiteral(R"re(\bfrom\s+"?([A-Za-z_][A-Za-z0-9_.]*)"?)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

Query::Query(Database &database, const QString &name, QObject *parent)
    : Dataset(database, name, parent)
{}

void Query::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    // This clears an earlier restriction, so restrictToReading has to come after setSql.
    m_onlyReading = false;
    // Built beside m_params, because findParam still takes the old values from there.
    QList<Param> params;
    for (const QString &name : sqlParameterNames(sql)) {
        const Param *old = findParam(name);
        params << Param{name, old ? old->value : QVariant()};
    }
    m_params = params;
}

QStringList Query::paramNames() const
{
    QStringList names;
    for (const Param &p : m_params)
        names << p.name;
    return names;
}

// The pointer leads into m_params and holds only until that list changes.
Query::Param *Query::findParam(const QString &name)
{
    for (Param &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

// An unknown name reads as an empty value here, while setParamValue refuses it.
QVariant Query::paramValue(const QString &name) const
{
    for (const Param &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}

void Query::setParamValue(const QString &name, const QVariant &value)
{
    Param *p = findParam(name);
    if (!p)
        fail(QStringLiteral("параметр \"%1\" не знайдено").arg(name));
    p->value = value;
}

void Query::prepareOpen()
{
    if (m_sql.trimmed().isEmpty())
        fail(QStringLiteral("текст запиту порожній"));
    Connection &c = database().connection();
    m_statement = m_onlyReading ? c.prepareReadOnly(m_sql) : c.prepare(m_sql);
    // A statement without columns, such as an UPDATE, is dropped here before it is ever stepped.
    if (m_statement->columnCount() == 0) {
        m_statement.reset();
        fail(QStringLiteral("запит не повертає набору даних\nSQL: %1").arg(m_sql));
    }
    const TableDef *table = database().table(sqlMainTable(m_sql));
    QList<FieldDef> defs;
    std::vector<Column> columns;
    for (int c = 0; c < m_statement->columnCount(); ++c) {
        const QString name = m_statement->columnName(c);
        if (!fieldNames().isEmpty() && !fieldNames().contains(name, Qt::CaseInsensitive))
            continue;
        const FieldDef *def = table ? table->field(name) : nullptr;
        // Pairs the statement's column with the field about to be added. If only A and C are
        // wanted of A, B, C, the pairs are {0,0} and {2,1}.
        columns.push_back({c, int(defs.size())});
        defs << (def ? *def : FieldDef{name, FieldType::Variant, 0});
    }
    setFields(defs);
    setColumns(std::move(columns));
    setUpdateTable(table, m_live);
}

Statement &Query::rangeStatement(const QVariantList &links)
{
    for (const Param &p : m_params) {
        QVariant value = p.value;
        // Master fields and links pair up by position. A parameter named after a master field
        // takes its link for this call, while its own value in m_params stays unchanged.
        for (qsizetype i = 0; i < masterFields().size() && i < links.size(); ++i) {
            if (masterFields()[i].compare(p.name, Qt::CaseInsensitive) == 0)
                value = links[i];
        }
        m_statement->bind(p.name, value);
    }
    return *m_statement;
}

} // namespace platform

namespace platform {

// Only a live query whose every column is a column of its table is read key first: its rows
// can then be fetched from the table by key.
QString Query::keysetSql() const
{
    if (!m_live || !updateTable())
        return {};
    for (int i = 0; i < fieldCount(); ++i) {
        if (!field(i).isCalculated() && !updateTable()->field(field(i).name()))
            return {};
    }
    // Both texts go in with one arg call, so a %1 inside the query, as in LIKE '%1', stays as it
    // is.
    return QStringLiteral("SELECT \"%1\" FROM (%2) AS keyset").arg(updateTable()->fields.first().name, m_sql);
}

// The key is the table's first field, as in keysetSql. A count of 3 ends the text with IN (:k0,
// :k1, :k2). It needs an update table.
QString Query::blockSql(int count) const
{
    QStringList columns;
    for (int i = 0; i < fieldCount(); ++i) {
        if (!field(i).isCalculated())
            columns << QLatin1Char('"') + field(i).name() + QLatin1Char('"');
    }
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral(":k%1").arg(i);
    return QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" IN (%4)")
        .arg(columns.join(QLatin1String(", ")), updateTable()->name, updateTable()->fields.first().name,
             keys.join(QLatin1String(", ")));
}

// The block statement reads the table itself and has only the keys as parameters.
void Query::bindParameters(Statement &statement)
{
    // Binding a name the statement lacks may throw, so only the names it has are bound.
    const QStringList present = statement.parameterNames();
    for (const Param &p : m_params) {
        if (present.contains(p.name, Qt::CaseInsensitive))
            statement.bind(p.name, p.value);
    }
}

} // namespace platform
