#pragma once

// The data module: every dataset and data source of the program, for the whole run. Windows
// bind to its data sources; operations reach data only through it.

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QObject>

#include <QSet>

#include <functional>

class TDM4 : public QObject
{
    Q_OBJECT

public:
    // The register is where registerLocation says; nothing is opened yet.
    explicit TDM4(const QString &workDir, const QString &database = {}, QObject *parent = nullptr);

    // Where the register of a working folder is: `database`, the location the programs'
    // --database option gives ("postgresql://host/dbname"), else the one VARNELA_DATABASE names
    // (an office sets it once for every start, see docs/office.md), else the folder's
    // "smeta.sqlite" (registerFileIn).
    static QString registerLocation(const QString &workDir, const QString &database = {});
    ~TDM4() override;

    // Opens the datasets group by group, masters before details, calling `beforeGroup`
    // with each group's log name just before it opens. Errors pass to the caller; what
    // opened before stays open.
    void openDatasets(const std::function<void(const QString &)> &beforeGroup);

    // The start-up's opening: writes "Открытие баз данных:", each group's name as it opens,
    // the status line, an empty line, and closes the log, whatever happened; an error that
    // stopped the opening is passed on after that.
    void DataModuleCreate(const std::function<void(const QString &)> &writeLog, const std::function<void()> &closeLog);

    // Closes the open datasets, details first, runs `change` (which may close and replace the
    // database file) and opens them again, masters first, also after `change` failed.
    void withDatasetsClosed(const std::function<void()> &change);

    // Re-reads the lookup view of collection rows and its categories, notes and parameters
    // when rows were written or deleted through the collection's datasets since they were read.
    void refreshLookups();

    // Every table and query, in creation order.
    const QList<platform::Dataset *> &datasets() const { return m_datasets; }

    const QString &workDir() const { return m_workDir; }
    platform::Database &database() { return m_database; }

    // Runs a whole operation on the current estimate (a calculation, a composition) in one
    // transaction that holds the estimate's row: another user's whole operation on it waits
    // until this one is written. Under the hold the sections are read again, so that the
    // operation works on what the store holds, not on what this user read before. As with a
    // single write, what was written before an error is kept. An estimate another user deleted
    // is told, and the register is read again.
    void withEstimateHeld(const std::function<void()> &operation);
    // Holds the current estimate's row until the open transaction ends, and reads its sections
    // and the current section's lines again, as the store holds them under the hold. False when
    // the store no longer holds the estimate (another user deleted it).
    bool holdEstimate();
    // Points the ranges of a collection row (rate rows, parameters, notes, categories) at the
    // row that `master` shows by its ID_ServiceList: the subsection query's, or a section's.
    void followCollectionRow(platform::DataSource &master);

    // Whether the estimate's sums no longer follow its value lines (StaleSums.h), as the store
    // told it since the register's rows were last read or this program last wrote what changes
    // it; another user's change shows when the register is read again, as their sums do.
    bool sumIsStale(qint64 idCost);
    // The same of the register's row at that position. A grid asks it of every row it paints:
    // the marks of the rows about it are read with it, however long the register.
    bool sumIsStaleAt(int row);
    // The template wrote the estimate's sums, perhaps the very values they had: they follow
    // the value lines it read.
    void sumsWrittenAtPrint(qint64 idCost);

signals:
    // What sumIsStale tells may have changed.
    void sumMarksChanged();

private:
    // The marks are read again when next asked.
    void sumMarksUnread();
    void readSumMarks(const QList<qint64> &ids);

    // The current section's parameter and value lines as the store holds them.
    void rereadSectionLines();

    QString m_workDir;
    platform::Database m_database;
    bool m_lookupsStale = false;
    QList<platform::Dataset *> m_datasets;
    QSet<qint64> m_sumMarksRead; // the estimates whose marks are known
    QSet<qint64> m_staleSums;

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
