#pragma once

// The data module: every dataset and data source of the program, for the whole run. Windows
// bind to its data sources; operations reach data only through it.

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QObject>

#include <functional>

class TDM4 : public QObject
{
    Q_OBJECT

public:
    // The database is the working folder's "smeta.sqlite"; nothing is opened yet.
    explicit TDM4(const QString &workDir, QObject *parent = nullptr);
    ~TDM4() override;

    // Opens the datasets group by group, masters before details, calling `beforeGroup`
    // with each group's log name just before it opens. Errors pass to the caller; what
    // opened before stays open.
    void openDatasets(const std::function<void(const QString &)> &beforeGroup);

    // Every table and query, in creation order.
    const QList<platform::Dataset *> &datasets() const { return m_datasets; }

    const QString &workDir() const { return m_workDir; }
    platform::Database &database() { return m_database; }

private:
    QString m_workDir;
    platform::Database m_database;
    QList<platform::Dataset *> m_datasets;

public:
    // Component names are the names report scripts and windows use: keep them as they are.
    platform::Table TbService;
    platform::Table TbServiceLst;
    platform::Query TbServiceLnk;
    platform::Table TbSrvTable;
    platform::Table TbSrvParam;
    platform::Table TbSrvNote;
    platform::Table TbSrvCat;
    platform::Table TbTypeParameter;
    platform::Table TbListService;
    platform::Table TbListServiceLnk;
    platform::Query TbServiceList;
    platform::Query TbCost;
    platform::Table TbCostLnk;
    platform::Table TbCostParam;
    platform::Table TbCostValue;
    platform::Table TsServiceLst;
    platform::Table TsSrvCat;
    platform::Table TsSrvNote;
    platform::Table TsSrvParam;
    platform::Table TbSrvKof;
    platform::Query QuerySQL;

    platform::DataSource DbService;
    platform::DataSource DbServiceLst;
    platform::DataSource DbServiceLnk;
    platform::DataSource DbSrvTable;
    platform::DataSource DbSrvParam;
    platform::DataSource DbSrvNote;
    platform::DataSource DbSrvCat;
    platform::DataSource DbTypeParameter;
    platform::DataSource DbListService;
    platform::DataSource DbListServiceLnk;
    platform::DataSource DbServiceList;
    platform::DataSource DbCost;
    platform::DataSource DbCostLnk;
    platform::DataSource DbCostParam;
    platform::DataSource DbCostValue;
    platform::DataSource DsServiceLst;
    platform::DataSource DbSrvKof;
};

// The single instance, set while one exists.
extern TDM4 *DM4;
