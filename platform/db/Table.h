#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <memory>

namespace platform {

// A cursor over one table in the order of an index. As a detail, it shows the rows whose
// first index fields equal the master fields of the master's current row.
class Table : public Dataset
{
    Q_OBJECT

public:
    // `tableName` as the program spells it ("ServiceNote.DB"); `indexFieldNames` as
    // "ID_ServiceList;Number".
    Table(Database &database, const QString &name, const QString &tableName, const QString &indexFieldNames,
          QObject *parent = nullptr);

    const QString &tableName() const { return m_tableName; }
    const QStringList &indexFields() const { return m_indexFields; }

protected:
    void prepareOpen() override;
    Statement &rangeStatement(const QVariantList &links) override;
    int positionAfterPost(int row) override;
    QString keysetSql() const override;
    QString blockSql(int count) const override;
    QStringList linkFieldsForInsert() const override;
    void discardPrepared() override { m_statement.reset(); }

private:
    QString m_tableName;
    QStringList m_indexFields;
    std::unique_ptr<Statement> m_statement;
    std::vector<int> m_order; // index fields, then the key
    QString m_columnList;     // the selected columns, quoted
    QString m_orderList;
};

} // namespace platform
