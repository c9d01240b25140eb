#include "data/RecordRules.h"

#include "data/Data4.h"
#include "data/KeyCounter.h"

#include "helpers/OriFunctions.h"
#include "platform/system/Clock.h"
#include "platform/system/Locale.h"

#include <memory>

using platform::Dataset;

namespace {

platform::Field &field(Dataset &d, const char *name) { return d.fieldByName(QString::fromLatin1(name)); }

} // namespace

void RecordRules::install(TDM4 &dm)
{
    // Every handler holds the rules: they live as long as the datasets can call them.
    const std::shared_ptr<RecordRules> rules(new RecordRules(dm));
    const auto rule = [&rules](void (RecordRules::*handler)(Dataset &)) -> Dataset::Handler {
        return [rules, handler](Dataset &d) { (rules.get()->*handler)(d); };
    };
    dm.TbService.onNewRecord = rule(&RecordRules::TbServiceNewRecord);
    dm.TbServiceLst.onNewRecord = rule(&RecordRules::TbServiceLstNewRecord);
    dm.TbServiceLnk.onNewRecord = rule(&RecordRules::TbServiceLnkNewRecord);
    dm.TbServiceLnk.beforeDelete = rule(&RecordRules::TbServiceLnkBeforeDelete);
    dm.TbSrvTable.beforeInsert = rule(&RecordRules::TbSrvTableBeforeInsert);
    dm.TbSrvTable.onNewRecord = rule(&RecordRules::TbSrvTableNewRecord);
    dm.TbSrvParam.onNewRecord = rule(&RecordRules::TbSrvParamNewRecord);
    dm.TbSrvNote.onNewRecord = rule(&RecordRules::TbSrvNoteNewRecord);
    dm.TbSrvCat.onNewRecord = rule(&RecordRules::TbSrvCatNewRecord);
    dm.TbTypeParameter.onNewRecord = rule(&RecordRules::TbTypeParameterNewRecord);
    dm.TbListService.onNewRecord = rule(&RecordRules::TbListServiceNewRecord);
    dm.TbListService.beforePost = rule(&RecordRules::TbListServiceBeforePost);
    dm.TbListService.beforeDelete = rule(&RecordRules::TbListServiceBeforeDelete);
    dm.TbListServiceLnk.onNewRecord = rule(&RecordRules::TbListServiceLnkNewRecord);
    dm.TbListServiceLnk.beforePost = rule(&RecordRules::TbListServiceLnkBeforePost);
    dm.TbCost.onNewRecord = rule(&RecordRules::TbCostNewRecord);
    dm.TbCost.onCalcFields = rule(&RecordRules::TbCostCalcFields);
    dm.TbCost.beforeDelete = rule(&RecordRules::TbCostBeforeDelete);
    dm.TbCostLnk.beforeInsert = rule(&RecordRules::TbCostLnkBeforeInsert);
    dm.TbCostLnk.onNewRecord = rule(&RecordRules::TbCostLnkNewRecord);
    dm.TbCostLnk.beforeDelete = rule(&RecordRules::TbCostLnkBeforeDelete);
    // The datasets whose new rows get program-assigned keys.
    const std::initializer_list<Dataset *> programKeyed = {&dm.TbService,  &dm.TbServiceLst,   &dm.TbServiceLnk,
                                                           &dm.TbSrvTable, &dm.TbSrvParam,     &dm.TbSrvNote,
                                                           &dm.TbSrvCat,   &dm.TbTypeParameter};
    for (Dataset *keyed : programKeyed) {
        keyed->onWritingInsert = rule(&RecordRules::retakeKey);
        keyed->onInsertWritten = rule(&RecordRules::recordKeyGiven);
    }
    dm.TbCost.onWritingInsert = rule(&RecordRules::TbCostWritingInsert);
}

// The largest key of the whole table plus one, not of the rows the dataset shows.
void RecordRules::assignNextKey(Dataset &dataset, const char *table, const char *keyField)
{
    const platform::TableDef *t = m_dm.database().table(QString::fromLatin1(table));
    field(dataset, keyField).setValue(int(nextKey(m_dm.database().connection(), *t)));
}

// The key shown since the insert began may have gone to another user's row meanwhile: it is
// taken again where no other user can take it too.
void RecordRules::retakeKey(Dataset &d)
{
    const platform::TableDef *table = d.updateTable();
    platform::Connection &c = m_dm.database().connection();
    if (platform::ServerStore *server = c.server())
        server->lockTable(table->name);
    d.fieldByName(table->fields.first().name).setValue(int(nextKey(c, *table)));
}

// Written with the row, so that a cancelled insert leaves the counter as it was.
void RecordRules::recordKeyGiven(Dataset &d)
{
    const platform::TableDef *table = d.updateTable();
    ::recordKeyGiven(m_dm.database().connection(), table->name, d.fieldByName(table->fields.first().name).asInteger());
}

void RecordRules::TbServiceNewRecord(Dataset &d) { assignNextKey(d, "Service", "ID_Service"); }

void RecordRules::TbServiceLstNewRecord(Dataset &d) { assignNextKey(d, "ServiceList", "ID_ServiceList"); }

void RecordRules::TbServiceLnkNewRecord(Dataset &d)
{
    // The new row becomes a child of the row whose children the view shows.
    field(d, "ID_ServiceLnk").setValue(m_dm.TbServiceLnk.paramValue(QStringLiteral("idServiceList")));
    field(d, "ID_Service").setValue(field(m_dm.TbService, "ID_Service").value());
    field(d, "ID_ServiceType").setValue(0);
    assignNextKey(d, "ServiceList", "ID_ServiceList");
}

// The row the cursor stands on counts, not the last one: inserting while on row 2 of 1 to 5
// numbers the new row 3 a second time, as users of the rate tables know it.
void RecordRules::TbSrvTableBeforeInsert(Dataset &d)
{
    NextNumber = d.isEmpty() ? 1 : field(d, "Number").asInteger() + 1;
}

void RecordRules::TbSrvTableNewRecord(Dataset &d)
{
    field(d, "Number").setValue(NextNumber);
    assignNextKey(d, "ServiceTbl", "ID_ServiceTbl");
}

void RecordRules::TbSrvParamNewRecord(Dataset &d) { assignNextKey(d, "ServiceParam", "ID_ServiceParam"); }

void RecordRules::TbSrvNoteNewRecord(Dataset &d)
{
    field(d, "ID_TypeCalc").setValue(0);
    field(d, "ID_TypeValue").setValue(0);
    assignNextKey(d, "ServiceNote", "ID_ServiceNote");
}

void RecordRules::TbSrvCatNewRecord(Dataset &d) { assignNextKey(d, "ServiceCat", "ID_ServiceCat"); }

void RecordRules::TbTypeParameterNewRecord(Dataset &d) { assignNextKey(d, "TypeParameter", "ID_TypeParameter"); }

void RecordRules::TbListServiceNewRecord(Dataset &d) { field(d, "Created").setValue(platform::now()); }

void RecordRules::TbListServiceBeforePost(Dataset &d) { field(d, "Edited").setValue(platform::now()); }

void RecordRules::TbListServiceLnkNewRecord(Dataset &d)
{
    field(d, "ID_Service").setValue(1);
    field(d, "Created").setValue(platform::now());
}

void RecordRules::TbListServiceLnkBeforePost(Dataset &d) { field(d, "Edited").setValue(platform::now()); }

void RecordRules::TbCostNewRecord(Dataset &d)
{
    const QDate today = platform::today();
    field(d, "Cost_Date").setValue(today);
    m_proposedNumber = proposedCostNumber(m_dm, today);
    field(d, "Cost_Number").setValue(m_proposedNumber);
}

// A proposed number the user kept is proposed again where no other user can take it too: one
// who added an estimate meanwhile has it already.
void RecordRules::TbCostWritingInsert(Dataset &d)
{
    if (platform::ServerStore *server = m_dm.database().connection().server())
        server->lockTable(QStringLiteral("Cost"));
    if (field(d, "Cost_Number").asString() == m_proposedNumber)
        field(d, "Cost_Number").setValue(proposedCostNumber(m_dm, platform::today()));
}

// The proposal follows the estimate created last, whatever the register's order.
QString RecordRules::proposedCostNumber(TDM4 &dm, const QDate &today)
{
    platform::Query &query = dm.QuerySQL;
    query.close();
    query.setSql(QStringLiteral("Select * From Cost Where ID_Cost = (Select Max(ID_Cost) From Cost)"));
    query.open();
    QString number = QStringLiteral("1");
    if (!query.isEmpty()) {
        const QString last = query.fieldByName(QStringLiteral("Cost_Number")).asString();
        if (last.contains(QLatin1Char('/')))
            number = IncrementNumberPart(last, QStringLiteral("/"), platform::formatShortDate(today), 1);
        else
            number = IncrementNumberText(last);
    }
    return number;
}

// The sum to pay: the contract price when one is set, else the estimate's sum.
void RecordRules::TbCostCalcFields(Dataset &d)
{
    const double real = field(d, "Sum_Real").asFloat();
    field(d, "Sum").setValue(real > 0 ? real : field(d, "Sum_Full").asFloat());
}

void RecordRules::TbCostLnkBeforeInsert(Dataset &d)
{
    if (d.isEmpty()) {
        NextNumber = 1;
        return;
    }
    d.last();
    NextNumber = field(d, "Number").asInteger() + 1;
}

void RecordRules::TbCostLnkNewRecord(Dataset &d) { field(d, "Number").setValue(NextNumber); }

// Sections and lines another user added meanwhile go too: they are read again under the hold.
void RecordRules::TbCostBeforeDelete(Dataset &)
{
    m_dm.holdEstimate();
    m_dm.TbCostLnk.deleteAll();
}

void RecordRules::TbCostLnkBeforeDelete(Dataset &)
{
    m_dm.TbCostParam.deleteAll();
    m_dm.TbCostValue.deleteAll();
}

void RecordRules::TbListServiceBeforeDelete(Dataset &) { m_dm.TbListServiceLnk.deleteAll(); }

void RecordRules::TbServiceLnkBeforeDelete(Dataset &)
{
    m_dm.TbSrvCat.deleteAll();
    m_dm.TbSrvParam.deleteAll();
    m_dm.TbSrvTable.deleteAll();
    m_dm.TbSrvNote.deleteAll();
}
