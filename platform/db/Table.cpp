#include "platform/db/Table.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

namespace platform {

Table::Table(Database &database, const QString &name, const QString &tableName, const QString &indexFieldNames,
             QObject *parent)
    : Dataset(database, name, parent)
    , m_tableName(tableName)
    , m_indexFields(indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
{}

void Table::prepareOpen()
{
    const TableDef *table = database().table(m_tableName);
    if (!table)
        fail(QStringLiteral("таблицю \"%1\" не знайдено").arg(m_tableName));

    QList<FieldDef> defs;
    if (fieldNames().isEmpty()) {
        defs = table->fields;
    } else {
        for (const QString &name : fieldNames()) {
            const FieldDef *def = table->field(name);
            if (!def)
                fail(QStringLiteral("поле \"%1\" не знайдено в таблиці \"%2\"").arg(name, table->name));
            defs << *def;
        }
    }
    setFields(defs);
    std::vector<Column> columns;
    const Connection &c = database().connection();
    QStringList selected;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        columns.push_back({int(i), int(i)});
        selected << c.quoted(defs[i].name);
    }
    setColumns(std::move(columns));
    setUpdateTable(table, true);

    QStringList order;
    m_order.clear();
    QStringList orderNames = m_indexFields;
    orderNames << table->fields.first().name;
    for (const QString &name : orderNames) {
        const Field &f = fieldByName(name);
        order << c.quoted(f.name());
        m_order.push_back(f.index());
    }
    QStringList conditions;
    for (qsizetype i = 0; i < masterFields().size() && i < m_indexFields.size(); ++i)
        conditions << c.quoted(fieldByName(m_indexFields[i]).name()) + QStringLiteral(" = ?");

    m_columnList = selected.join(QLatin1String(", "));
    m_orderList = order.join(QLatin1String(", "));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_columnList, c.quoted(table->name));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    sql += QStringLiteral(" ORDER BY ") + m_orderList;
    m_statement = database().connection().prepare(sql);
}

Statement &Table::rangeStatement(const QVariantList &links)
{
    // SQL parameters count from 1, the links from 0.
    for (qsizetype i = 0; i < links.size(); ++i)
        m_statement->bind(int(i + 1), links[i]);
    return *m_statement;
}

// Counts the other rows that sort before the posted one. With keys 10, 30, 20 and row 2 posted,
// just 10 is smaller than 20, so the result is 1.
int Table::positionAfterPost(int row)
{
    const std::vector<Row> &rows = allRows();
    const Row &posted = rows[std::size_t(row)];
    int position = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (i != row && compareRows(rows[std::size_t(i)], posted, m_order) < 0)
            ++position;
    }
    return position;
}

QString Table::keysetSql() const
{
    const Connection &c = database().connection();
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(c.quoted(updateTable()->fields.first().name), c.quoted(updateTable()->name), m_orderList);
}

QString Table::blockSql(int count) const
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral(":k%1").arg(i);
    const Connection &c = database().connection();
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg(m_columnList, c.quoted(updateTable()->name), c.quoted(updateTable()->fields.first().name),
             keys.join(QLatin1String(", ")));
}

QStringList Table::linkFieldsForInsert() const { return m_indexFields.mid(0, masterFields().size()); }

} // namespace platform
