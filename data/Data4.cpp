/*
 * Sets up the program's datasets over one database, ties details to masters, and runs their
 * opening, closing and re-reading. The constructor only wires queries, filters, formats and hooks;
 * openDatasets, usually through DataModuleCreate, then opens them in groups. A whole operation on
 * an estimate goes through withEstimateHeld, which locks the row, reads the sections again, runs
 * the operation and settles the mark on its sums. Two sets act as a cache of those marks:
 * m_sumMarksRead tells which estimates were asked about, m_staleSums which of them were found
 * stale, and they are emptied together.
 */
#include "data/Data4.h"

#include "data/RecordRules.h"
#include "data/RegisterFile.h"
#include "data/Schema.h"
#include "data/StaleSums.h"
#include "platform/Errors.h"

#include <QScopeGuard>

using platform::FieldType;

TDM4 *DM4 = nullptr;

namespace {

// Joins the parts with a newline between them and none at the end, so {"Select *", "From Cost"}
// gives two lines. The parts are read as Latin-1, which suits plain SQL but not Cyrillic text.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList text;
    for (const char *p : parts)
        text << QString::fromLatin1(p);
    return text.join(QLatin1Char('\n'));
}

} // namespace

QString TDM4::registerLocation(const QString &workDir, const QString &database)
{
    // An unset variable reads as an empty string, so unset and set to nothing both lead to the
    // folder's own file.
    const QString server = database.isEmpty() ? qEnvironmentVariable("VARNELA_DATABASE") : database;
    return server.isEmpty() ? registerFileIn(workDir) : server;
}

// Members are built in the order the class declares them: the database first, then the datasets
// that take it, then the data sources that take the datasets. Keep that order in the header when
// adding one; destruction runs the other way round.
TDM4::TDM4(const QString &workDir, const QString &database, QObject *parent)
    : QObject(parent)
    , m_workDir(workDir)
    , m_database(registerLocation(workDir, database), varnelaSchema())
    , TbService(m_database, QStringLiteral("TbService"), QStringLiteral("Service.db"), QStringLiteral("Date"))
    , TbServiceLst(m_database, QStringLiteral("TbServiceLst"), QStringLiteral("ServiceList.db"),
                   QStringLiteral("ID_Service;Number"))
    , TbServiceLnk(m_database, QStringLiteral("TbServiceLnk"))
    , TbSrvTable(m_database, QStringLiteral("TbSrvTable"), QStringLiteral("ServiceTbl.db"),
                 QStringLiteral("ID_ServiceList;Number"))
    , TbSrvParam(m_database, QStringLiteral("TbSrvParam"), QStringLiteral("ServiceParam.db"),
                 QStringLiteral("ID_ServiceList;Number"))
    , TbSrvNote(m_database, QStringLiteral("TbSrvNote"), QStringLiteral("ServiceNote.db"),
                QStringLiteral("ID_ServiceList;Number"))
    , TbSrvCat(m_database, QStringLiteral("TbSrvCat"), QStringLiteral("ServiceCat.db"),
               QStringLiteral("ID_ServiceList;Number"))
    , TbTypeParameter(m_database, QStringLiteral("TbTypeParameter"), QStringLiteral("TypeParameter.db"),
                      QStringLiteral("Name"))
    , TbListService(m_database, QStringLiteral("TbListService"), QStringLiteral("ListService.DB"),
                    QStringLiteral("Name"))
    , TbListServiceLnk(m_database, QStringLiteral("TbListServiceLnk"), QStringLiteral("ListServiceLnk.db"),
                       QStringLiteral("ID_ListService;Number"))
    , TbServiceList(m_database, QStringLiteral("TbServiceList"))
    , TbCost(m_database, QStringLiteral("TbCost"))
    , TbCostLnk(m_database, QStringLiteral("TbCostLnk"), QStringLiteral("CostLnk.DB"), QStringLiteral("ID_Cost;Number"))
    , TbCostParam(m_database, QStringLiteral("TbCostParam"), QStringLiteral("CostParam.DB"),
                  QStringLiteral("ID_CostLnk;Number"))
    , TbCostValue(m_database, QStringLiteral("TbCostValue"), QStringLiteral("CostValue.DB"),
                  QStringLiteral("ID_CostLnk;ID_TypeValue"))
    , TsServiceLst(m_database, QStringLiteral("TsServiceLst"), QStringLiteral("ServiceList.db"),
                   QStringLiteral("ID_ServiceList"))
    , TsSrvCat(m_database, QStringLiteral("TsSrvCat"), QStringLiteral("ServiceCat.db"),
               QStringLiteral("ID_ServiceList;Number"))
    , TsSrvNote(m_database, QStringLiteral("TsSrvNote"), QStringLiteral("ServiceNote.DB"),
                QStringLiteral("ID_ServiceList;Number"))
    , TsSrvParam(m_database, QStringLiteral("TsSrvParam"), QStringLiteral("ServiceParam.DB"),
                 QStringLiteral("ID_ServiceList"))
    , TbSrvKof(m_database, QStringLiteral("TbSrvKof"), QStringLiteral("ServiceKof.db"), QString())
    , QuerySQL(m_database, QStringLiteral("QuerySQL"))
    , DbService(QStringLiteral("DbService"), TbService)
    , DbServiceLst(QStringLiteral("DbServiceLst"), TbServiceLst)
    , DbServiceLnk(QStringLiteral("DbServiceLnk"), TbServiceLnk)
    , DbSrvTable(QStringLiteral("DbSrvTable"), TbSrvTable)
    , DbSrvParam(QStringLiteral("DbSrvParam"), TbSrvParam)
    , DbSrvNote(QStringLiteral("DbSrvNote"), TbSrvNote)
    , DbSrvCat(QStringLiteral("DbSrvCat"), TbSrvCat)
    , DbTypeParameter(QStringLiteral("DbTypeParameter"), TbTypeParameter)
    , DbListService(QStringLiteral("DbListService"), TbListService)
    , DbListServiceLnk(QStringLiteral("DbListServiceLnk"), TbListServiceLnk)
    , DbServiceList(QStringLiteral("DbServiceList"), TbServiceList)
    , DbCost(QStringLiteral("DbCost"), TbCost)
    , DbCostLnk(QStringLiteral("DbCostLnk"), TbCostLnk)
    , DbCostParam(QStringLiteral("DbCostParam"), TbCostParam)
    , DbCostValue(QStringLiteral("DbCostValue"), TbCostValue)
    , DsServiceLst(QStringLiteral("DsServiceLst"), TsServiceLst)
    , DbSrvKof(QStringLiteral("DbSrvKof"), TbSrvKof)
{
    // withDatasetsClosed closes and reopens only what this list holds, so a dataset added to the
    // class must be entered here too, after its master.
    m_datasets = {&TbService,  &TbServiceLst,    &TbServiceLnk,  &TbSrvTable,       &TbSrvParam,    &TbSrvNote,
                  &TbSrvCat,   &TbTypeParameter, &TbListService, &TbListServiceLnk, &TbServiceList, &TbCost,
                  &TbCostLnk,  &TbCostParam,     &TbCostValue,   &TsServiceLst,     &TsSrvCat,      &TsSrvNote,
                  &TsSrvParam, &TbSrvKof,        &QuerySQL};

    const QString id = QStringLiteral("ID_ServiceList");
    TbServiceLst.setMasterSource(&DbService, {QStringLiteral("ID_Service")});
    TbServiceLst.setFilter(QStringLiteral("ID_ServiceLnk = Null"));
    TbServiceLst.setFiltered(true);
    // Pads the number to three digits: 7 is shown as 007.
    TbServiceLst.setDisplayFormat(QStringLiteral("Number"), QStringLiteral("000"));

    // Reads the same ServiceList table by ID_ServiceLnk, the field that the filter above compares
    // with Null, so one table serves both levels of the collection.
    TbServiceLnk.setSql(lines({"Select *", "From ServiceList", "Where ID_ServiceLnk=:idServiceList"}));
    TbServiceLnk.setRequestLive(true);
    // The constructor gives this query no master, so the parameter keeps this starting value until
    // other code sets it.
    TbServiceLnk.setParamValue(QStringLiteral("idServiceList"), 1);
    TbServiceLnk.setDisplayFormat(QStringLiteral("Number"), QStringLiteral("000"));

    // The four range tables start on the subsection query's row; a later call with another source
    // moves them all together.
    followCollectionRow(DbServiceLnk);
    TbSrvTable.setDisplayFormat(QStringLiteral("A"), QStringLiteral("0.00"));
    TbSrvTable.setDisplayFormat(QStringLiteral("B"), QStringLiteral("0.00"));

    TbListServiceLnk.setMasterSource(&DbListService, {QStringLiteral("ID_ListServive")});

    TbServiceList.setSql(
        lines({"Select *", "From ServiceList", "Where ID_Service=:ID_Service", "Order by Small, Number"}));
    TbServiceList.setFieldNames({QStringLiteral("ID_ServiceList"), QStringLiteral("ID_Service"),
                                 QStringLiteral("ID_ServiceLnk"), QStringLiteral("Number"), QStringLiteral("Small"),
                                 QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("Created"),
                                 QStringLiteral("Edited")});
    // The field named here is also the query's parameter :ID_Service, by which its rows follow the
    // current row of DbListServiceLnk.
    TbServiceList.setMasterSource(&DbListServiceLnk, {QStringLiteral("ID_Service")});

    TbCost.setSql(lines({"Select *", "From Cost", "Order by Cost_Date"}));
    TbCost.setRequestLive(true);
    TbCost.addCalculatedField(QStringLiteral("Sum"), FieldType::Float);
    // Two decimals for the calculated Sum as for the other amounts: 12.5 is shown as 12.50.
    for (const char *money : {"Sum", "PDV", "Sum_Full", "Sum_Real", "Sum_Other"})
        TbCost.setDisplayFormat(QString::fromLatin1(money), QStringLiteral("0.00"));

    TbCostLnk.setMasterSource(&DbCost, {QStringLiteral("ID_Cost")});
    TbCostParam.setMasterSource(&DbCostLnk, {QStringLiteral("ID_CostLnk")});
    TbCostValue.setMasterSource(&DbCostLnk, {QStringLiteral("ID_CostLnk")});

    // The Ts tables have a master of their own, so moving through the lookup does not move the Tb
    // tables that read the same data.
    for (platform::Table *t : {&TsSrvCat, &TsSrvNote, &TsSrvParam})
        t->setMasterSource(&DsServiceLst, {id});

    // The lookups are read again only after the collection changed: the parameter editor asks
    // for them each time it opens.
    const auto stale = [this](platform::Dataset &) { m_lookupsStale = true; };
    // Assigning replaces whatever a hook held, so code that later sets afterPost or afterDelete on
    // one of these five must still call this one, or refreshLookups will miss the change.
    // TbSrvTable is left out because no lookup table reads its rows.
    for (platform::Dataset *d :
         std::initializer_list<platform::Dataset *>{&TbServiceLst, &TbServiceLnk, &TbSrvCat, &TbSrvNote, &TbSrvParam})
        d->afterPost = d->afterDelete = stale;

    // The writes of this program that may mark or unmark sums, and every reading of the register.
    for (const auto signal : {&platform::Dataset::rowChanged, &platform::Dataset::rowRemoved}) {
        for (platform::Dataset *d : std::initializer_list<platform::Dataset *>{&TbCost, &TbCostLnk, &TbCostValue})
            connect(d, signal, this, &TDM4::sumMarksUnread);
    }
    // The grid shows a register read again anew.
    connect(&TbCost, &platform::Dataset::reset, this, [this] {
        // Emptied directly and not through sumMarksUnread, which would also emit sumMarksChanged.
        m_sumMarksRead.clear();
        m_staleSums.clear();
    });

    // DM4 is set after this, so rules being installed must use the module passed to them and not
    // the global pointer.
    RecordRules::install(*this);
    DM4 = this;
}

TDM4::~TDM4()
{
    // If another module was created meanwhile, DM4 points to that one and must stay.
    if (DM4 == this)
        DM4 = nullptr;
}

// TbServiceList, TbSrvKof and QuerySQL belong to no group and are left closed here.
void TDM4::openDatasets(const std::function<void(const QString &)> &beforeGroup)
{
    // ORDER: masters before their details, under the names the run log shows.
    const std::pair<const char *, std::vector<platform::Dataset *>> groups[] = {
        {"Service", {&TbService}},
        {"ServiceLst", {&TbServiceLst, &TsServiceLst}},
        {"ServiceLnk", {&TbServiceLnk}},
        {"SrvCat", {&TbSrvCat, &TsSrvCat}},
        {"SrvParam", {&TbSrvParam, &TsSrvParam}},
        {"SrvTable", {&TbSrvTable}},
        {"SrvNote", {&TbSrvNote, &TsSrvNote}},
        {"ListService", {&TbListService}},
        {"ListServiceLnk", {&TbListServiceLnk}},
        {"TypeParameter", {&TbTypeParameter}},
        {"Cost", {&TbCost}},
        {"CostLnk", {&TbCostLnk}},
        {"CostParam", {&TbCostParam}},
        {"CostValue", {&TbCostValue}},
    };
    for (const auto &[logName, datasets] : groups) {
        // An empty function would throw when called, hence the test. The call comes before the
        // opening, so after a failure the last name told is that of the group that failed.
        if (beforeGroup)
            beforeGroup(QString::fromLatin1(logName));
        for (platform::Dataset *d : datasets)
            d->open();
    }
}

void TDM4::withDatasetsClosed(const std::function<void()> &change)
{
    // Creation order has every master before its details.
    QList<platform::Dataset *> open;
    // Noted before anything is closed, so a dataset that was already closed is not opened
    // afterwards.
    for (platform::Dataset *d : std::as_const(m_datasets)) {
        if (d->isActive())
            open << d;
    }
    for (auto d = open.crbegin(); d != open.crend(); ++d)
        (*d)->close();
    const auto reopen = [&] {
        for (platform::Dataset *d : std::as_const(open))
            d->open();
    };
    try {
        change();
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

void TDM4::refreshLookups()
{
    if (!m_lookupsStale)
        return;
    // The details follow their master only when it moves, so each is read again itself.
    for (platform::Dataset *d :
         std::initializer_list<platform::Dataset *>{&TsServiceLst, &TsSrvCat, &TsSrvNote, &TsSrvParam}) {
        // A closed dataset is skipped, since opening it will read its rows anyway.
        if (d->isActive())
            d->refresh();
    }
    // Reached only when every re-read succeeded; after an error the flag stays set and the next
    // call tries again.
    m_lookupsStale = false;
}

void TDM4::DataModuleCreate(const std::function<void(const QString &)> &writeLog, const std::function<void()> &closeLog)
{
    const auto finish = [&](bool started) {
        writeLog(started ? QStringLiteral("Запуск программы успешно выполнен")
                         : QStringLiteral("Запуск программы выполнен с ошибками"));
        writeLog(QString());
        closeLog();
    };
    try {
        writeLog(QStringLiteral("Открытие баз данных:"));
        // The log writer itself serves as the group callback, so each group's name becomes a line
        // of the log.
        openDatasets(writeLog);
    } catch (...) {
        // The status lines are written all the same; the opening's error is the one to tell.
        try {
            finish(false);
        } catch (...) {
        }
        // The inner handler has ended by now, so this passes on the opening's error even if
        // writing the log failed too.
        throw;
    }
    // Stands outside the try block, so an error in writing these last lines does not add the
    // failure status as well.
    finish(true);
}

// Call it inside an open transaction: the row lock lasts no longer than that.
bool TDM4::holdEstimate()
{
    platform::Connection &c = m_database.connection();
    auto hold = c.prepare(QStringLiteral("SELECT 1 FROM \"Cost\" WHERE \"ID_Cost\" = ?")
                          + (c.server() ? c.server()->rowLockClause() : QString()));
    // For an estimate not yet written the key is null, and a comparison with null matches no row,
    // so the result is false there too. The caller must tell this from a deleted estimate by
    // testing the key.
    hold->bind(1, TbCost.fieldByName(QStringLiteral("ID_Cost")).value());
    const bool held = hold->next();
    // The sections, and the current section's lines too: a section that stays current is not read
    // again with its master, and an operation that replaces or deletes them must see another
    // user's.
    TbCostLnk.refresh();
    rereadSectionLines();
    return held;
}

void TDM4::followCollectionRow(platform::DataSource &master)
{
    for (platform::Table *t : {&TbSrvTable, &TbSrvParam, &TbSrvNote, &TbSrvCat})
        t->setMasterSource(&master, {QStringLiteral("ID_ServiceList")});
}

void TDM4::rereadSectionLines()
{
    for (platform::Dataset *rows : {&TbCostParam, &TbCostValue}) {
        // A table with a line being edited is left alone, so that reading again does not disturb
        // the unposted entry.
        if (rows->isActive() && !rows->isEditing())
            rows->refresh();
    }
}

bool TDM4::sumIsStale(qint64 idCost)
{
    // Absence from m_staleSums alone proves nothing, for the estimate may never have been asked
    // about; m_sumMarksRead settles that first.
    if (!m_sumMarksRead.contains(idCost))
        readSumMarks({idCost});
    return m_staleSums.contains(idCost);
}

bool TDM4::sumIsStaleAt(int row)
{
    const qint64 id = TbCost.rowKey(row);
    // A negative key stands for no stored estimate, so there is no mark to ask for.
    if (id < 0)
        return false;
    if (!m_sumMarksRead.contains(id)) {
        // The rows about it, which a grid paints next, it among them.
        QList<qint64> ids;
        // Starts half a batch above the row and goes down, skipping known keys, until the batch is
        // full or the register ends. If kMarksReadTogether were 100, row 120 would start at row 70
        // and, with nothing known, take rows 70 to 169. At most half the batch lies before the
        // row, so the row itself always fits in.
        for (int r = std::max(0, row - kMarksReadTogether / 2);
             r < TbCost.rowCount() && ids.size() < kMarksReadTogether; ++r) {
            const qint64 key = TbCost.rowKey(r);
            if (key >= 0 && !m_sumMarksRead.contains(key))
                ids << key;
        }
        readSumMarks(ids);
    }
    return m_staleSums.contains(id);
}

void TDM4::readSumMarks(const QList<qint64> &ids)
{
    try {
        m_staleSums += markedAmong(m_database.connection(), ids);
    } catch (const platform::Error &) {
        // Asked while painting: a store that cannot answer marks nothing until it is read again.
    }
    // Every estimate asked about counts as read, whether marked, unmarked or unanswered. Otherwise
    // each painting of an unmarked row would query the store again.
    for (const qint64 id : ids)
        m_sumMarksRead.insert(id);
}

void TDM4::sumsWrittenAtPrint(qint64 idCost)
{
    sumsWritten(m_database.connection(), int(idCost));
    // Comes after the write, because a listener may ask for the mark as soon as the signal is
    // emitted.
    sumMarksUnread();
}

void TDM4::sumMarksUnread()
{
    // With nothing read since the last clearing, no answer can have become outdated. A run of
    // fifty posted lines thus emits the signal once, unless someone asks for a mark in between.
    if (m_sumMarksRead.isEmpty())
        return;
    // Both sets are emptied before the signal, so a listener that asks at once gets a fresh
    // reading.
    m_sumMarksRead.clear();
    m_staleSums.clear();
    emit sumMarksChanged();
}

void TDM4::withEstimateHeld(const std::function<void()> &operation)
{
    // Whatever the operation wrote, also when it failed.
    const auto unread = qScopeGuard([this] { sumMarksUnread(); });
    // Declared outside the step so that the handler below can tell a deleted estimate from other
    // failures.
    bool gone = false;
    try {
        platform::inOneStep(m_database.connection(), [&] {
            const platform::Field &id = TbCost.fieldByName(QStringLiteral("ID_Cost"));
            // A new estimate not yet written has no row to hold; nor has an empty register.
            gone = !holdEstimate() && !id.isNull();
            // The message takes the number while the deleted estimate is still the current row;
            // the refresh below puts another in its place.
            if (gone)
                throw platform::DatabaseError(
                    QStringLiteral("Кошторис %1 видалив інший користувач. Реєстр кошторисів перечитано.")
                        .arg(TbCost.fieldByName(QStringLiteral("Cost_Number")).asString()));
            // With no key there are no stored lines to compare and no mark to settle, so the
            // operation runs by itself.
            if (id.isNull()) {
                operation();
                return;
            }
            const int idCost = id.asInteger();
            // Taken under the hold and before the operation, so that settleMark can compare the
            // lines with what the operation leaves. If the operation throws, settleMark is not
            // reached.
            const EstimateLines before = linesOf(m_database.connection(), idCost);
            operation();
            settleMark(m_database.connection(), idCost, before);
        });
    } catch (const platform::Error &) {
        // A server may refuse a row after it was posted and shown: the estimate's rows are read
        // again, so that what is shown is what was kept. An estimate that is gone leaves the
        // register, with the rows of the one shown in its place.
        try {
            if (gone)
                TbCost.refresh();
            else
                rereadSectionLines();
        } catch (const platform::Error &) {
            // The first error tells why.
        }
        // Passes on the operation's own error, since one raised by the re-reading was swallowed
        // above.
        throw;
    }
}
