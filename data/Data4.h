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
    // The register is where registerLocation says; nothing is opened yet.
    explicit TDM4(const QString &workDir, const QString &database = {}, QObject *parent = nullptr);

    // Where the register of a working folder is: `database`, the location the programs'
    // --database option gives ("postgresql://host/dbname"), else the one VARNELA_DATABASE names
    // (an office sets it once for every start, see docs/office.md), else the folder's
    // "smeta.sqlite".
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

    // Named dataset access. A dataset name is "DM4." and a component name, in any letter
    // case. Unknown names and fields give the defaults and raise nothing; errors of the store
    // pass to the caller.
    enum class Navigation { Next, Prior, Eof, Bof, First, Last };
    void FillListFromQuery(const QString &sql, QStringList &list);
    bool OpenQuerySQL(const QString &sql);
    bool FilterDataset(const QString &name, const QString &filter);
    int DatasetRecordCount(const QString &name);
    bool NavigateDataset(const QString &name, Navigation operation);
    QVariant GetDatasetValue(const QString &name, const QString &fieldName);
    void SetDatasetValue(const QString &name, const QString &fieldName, const QVariant &value);
    bool LocateDatasetRecord(const QString &name, const QString &fieldName, const QVariant &value);
    // The table or query a dataset name stands for; null when it names none.
    platform::Dataset *FindDataset(const QString &name) const;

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

    // The number a new estimate made today is given: the one of the estimate created last,
    // counted on.
    QString proposedCostNumber(const QDate &today);

    // The number that the next rate row or estimate section gets.
    int NextNumber = 0;

private:
    void attachRecordRules();
    void assignNextKey(platform::Dataset &dataset, const char *table, const char *keyField);
    void recordKeyGiven(platform::Dataset &dataset);
    void retakeKey(platform::Dataset &dataset);
    // The current section's parameter and value lines as the store holds them.
    void rereadSectionLines();

    // The record rules, named by dataset and event.
    void TbServiceNewRecord(platform::Dataset &);
    void TbCostWritingInsert(platform::Dataset &);
    void TbServiceLstNewRecord(platform::Dataset &);
    void TbServiceLnkNewRecord(platform::Dataset &);
    void TbSrvTableBeforeInsert(platform::Dataset &);
    void TbSrvTableNewRecord(platform::Dataset &);
    void TbSrvParamNewRecord(platform::Dataset &);
    void TbSrvNoteNewRecord(platform::Dataset &);
    void TbSrvCatNewRecord(platform::Dataset &);
    void TbTypeParameterNewRecord(platform::Dataset &);
    void TbListServiceNewRecord(platform::Dataset &);
    void TbListServiceBeforePost(platform::Dataset &);
    void TbListServiceLnkNewRecord(platform::Dataset &);
    void TbListServiceLnkBeforePost(platform::Dataset &);
    void TbCostNewRecord(platform::Dataset &);
    void TbCostCalcFields(platform::Dataset &);
    void TbCostLnkBeforeInsert(platform::Dataset &);
    void TbCostLnkNewRecord(platform::Dataset &);
    void TbCostBeforeDelete(platform::Dataset &);
    void TbCostLnkBeforeDelete(platform::Dataset &);
    void TbListServiceBeforeDelete(platform::Dataset &);
    void TbServiceLnkBeforeDelete(platform::Dataset &);

    QString m_workDir;
    platform::Database m_database;
    bool m_lookupsStale = false;
    QList<platform::Dataset *> m_datasets;
    QString m_proposedNumber; // offered to the estimate being added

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
