#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <memory>

namespace platform {

// A dataset over the result of SQL text with named parameters (":idServiceList").
// A live query writes its changes to the table named after its first FROM, by that
// table's key; any other query is read-only.
class Query : public Dataset
{
    Q_OBJECT

public:
    Query(Database &database, const QString &name, QObject *parent = nullptr);

    // An open query is closed first. Parameters keep their values where names stay. The new
    // text may write until restrictToReading.
    void setSql(const QString &sql);
    // Text the program did not write runs so that it can only read (Connection::prepareReadOnly).
    void restrictToReading() { m_onlyReading = true; }
    const QString &sql() const { return m_sql; }
    void setRequestLive(bool live) { m_live = live; }
    bool requestLive() const { return m_live; }

    QStringList paramNames() const;
    QVariant paramValue(const QString &name) const;
    // Throws DatabaseError when the SQL has no such parameter.
    void setParamValue(const QString &name, const QVariant &value);

protected:
    void prepareOpen() override;
    Statement &rangeStatement(const QVariantList &links) override;
    void discardPrepared() override { m_statement.reset(); }
    QString keysetSql() const override;
    QString blockSql(int count) const override;
    void bindParameters(Statement &statement) override;

private:
    struct Param
    {
        QString name;
        QVariant value;
    };
    Param *findParam(const QString &name);

    QString m_sql;
    bool m_live = false;
    bool m_onlyReading = false;
    QList<Param> m_params;
    std::unique_ptr<Statement> m_statement;
};

// Parameter names in SQL text, in order, without the colon; quoted text is skipped.
QStringList sqlParameterNames(const QString &sql);
// The table after the first FROM, as written ("Cost"); empty when there is none.
QString sqlMainTable(const QString &sql);

} // namespace platform
