// The record rules: what every insert, post and delete through the data module's datasets
// does besides writing the row, whichever window or operation causes it.

#include "data/Data4.h"

#include "data/KeyCounter.h"

#include "helpers/OriFunctions.h"
#include "platform/system/Clock.h"
#include "platform/system/Locale.h"

using platform::Dataset;

namespace {

Dataset::Handler rule(TDM4 *dm, void (TDM4::*handler)(Dataset &))
{
    return [dm, handler](Dataset &d) { (dm->*handler)(d); };
}

platform::Field &field(Dataset &d, const char *name) { return d.fieldByName(QString::fromLatin1(name)); }

} // namespace

void TDM4::attachRecordRules()
{
    TbService.onNewRecord = rule(this, &TDM4::TbServiceNewRecord);
    TbServiceLst.onNewRecord = rule(this, &TDM4::TbServiceLstNewRecord);
    TbServiceLnk.onNewRecord = rule(this, &TDM4::TbServiceLnkNewRecord);
    TbServiceLnk.beforeDelete = rule(this, &TDM4::TbServiceLnkBeforeDelete);
    TbSrvTable.beforeInsert = rule(this, &TDM4::TbSrvTableBeforeInsert);
    TbSrvTable.onNewRecord = rule(this, &TDM4::TbSrvTableNewRecord);
    TbSrvParam.onNewRecord = rule(this, &TDM4::TbSrvParamNewRecord);
    TbSrvNote.onNewRecord = rule(this, &TDM4::TbSrvNoteNewRecord);
    TbSrvCat.onNewRecord = rule(this, &TDM4::TbSrvCatNewRecord);
    TbTypeParameter.onNewRecord = rule(this, &TDM4::TbTypeParameterNewRecord);
    TbListService.onNewRecord = rule(this, &TDM4::TbListServiceNewRecord);
    TbListService.beforePost = rule(this, &TDM4::TbListServiceBeforePost);
    TbListService.beforeDelete = rule(this, &TDM4::TbListServiceBeforeDelete);
    TbListServiceLnk.onNewRecord = rule(this, &TDM4::TbListServiceLnkNewRecord);
    TbListServiceLnk.beforePost = rule(this, &TDM4::TbListServiceLnkBeforePost);
    TbCost.onNewRecord = rule(this, &TDM4::TbCostNewRecord);
    TbCost.onCalcFields = rule(this, &TDM4::TbCostCalcFields);
    TbCost.beforeDelete = rule(this, &TDM4::TbCostBeforeDelete);
    TbCostLnk.beforeInsert = rule(this, &TDM4::TbCostLnkBeforeInsert);
    TbCostLnk.onNewRecord = rule(this, &TDM4::TbCostLnkNewRecord);
    TbCostLnk.beforeDelete = rule(this, &TDM4::TbCostLnkBeforeDelete);
    // The datasets whose new rows get program-assigned keys.
    const std::initializer_list<Dataset *> programKeyed = {&TbService,  &TbServiceLst, &TbServiceLnk, &TbSrvTable,
                                                           &TbSrvParam, &TbSrvNote,    &TbSrvCat,     &TbTypeParameter};
    for (Dataset *keyed : programKeyed) {
        keyed->onWritingInsert = [this](Dataset &d) { retakeKey(d); };
        keyed->onInsertWritten = [this](Dataset &d) { recordKeyGiven(d); };
    }
    TbCost.onWritingInsert = rule(this, &TDM4::TbCostWritingInsert);
}

// The largest key of the whole table plus one, not of the rows the dataset shows.
void TDM4::assignNextKey(Dataset &dataset, const char *table, const char *keyField)
{
    const platform::TableDef *t = m_database.table(QString::fromLatin1(table));
    field(dataset, keyField).setValue(int(nextKey(m_database.connection(), *t)));
}

// The key shown since the insert began may have gone to another user's row meanwhile: it is
// taken again where no other user can take it too.
void TDM4::retakeKey(Dataset &d)
{
    const platform::TableDef *table = d.updateTable();
    platform::Connection &c = m_database.connection();
    if (platform::ServerStore *server = c.server())
        server->lockTable(table->name);
    d.fieldByName(table->fields.first().name).setValue(int(nextKey(c, *table)));
}

// Written with the row, so that a cancelled insert leaves the counter as it was.
void TDM4::recordKeyGiven(Dataset &d)
{
    const platform::TableDef *table = d.updateTable();
    ::recordKeyGiven(m_database.connection(), table->name, d.fieldByName(table->fields.first().name).asInteger());
}

void TDM4::TbServiceNewRecord(Dataset &d) { assignNextKey(d, "Service", "ID_Service"); }

void TDM4::TbServiceLstNewRecord(Dataset &d) { assignNextKey(d, "ServiceList", "ID_ServiceList"); }

void TDM4::TbServiceLnkNewRecord(Dataset &d)
{
    // The new row becomes a child of the row whose children the view shows.
    field(d, "ID_ServiceLnk").setValue(TbServiceLnk.paramValue(QStringLiteral("idServiceList")));
    field(d, "ID_Service").setValue(field(TbService, "ID_Service").value());
    field(d, "ID_ServiceType").setValue(0);
    assignNextKey(d, "ServiceList", "ID_ServiceList");
}

// The row the cursor stands on counts, not the last one: inserting while on row 2 of 1 to 5
// numbers the new row 3 a second time, as users of the rate tables know it.
void TDM4::TbSrvTableBeforeInsert(Dataset &d) { NextNumber = d.isEmpty() ? 1 : field(d, "Number").asInteger() + 1; }

void TDM4::TbSrvTableNewRecord(Dataset &d)
{
    field(d, "Number").setValue(NextNumber);
    assignNextKey(d, "ServiceTbl", "ID_ServiceTbl");
}

void TDM4::TbSrvParamNewRecord(Dataset &d) { assignNextKey(d, "ServiceParam", "ID_ServiceParam"); }

void TDM4::TbSrvNoteNewRecord(Dataset &d)
{
    field(d, "ID_TypeCalc").setValue(0);
    field(d, "ID_TypeValue").setValue(0);
    assignNextKey(d, "ServiceNote", "ID_ServiceNote");
}

void TDM4::TbSrvCatNewRecord(Dataset &d) { assignNextKey(d, "ServiceCat", "ID_ServiceCat"); }

void TDM4::TbTypeParameterNewRecord(Dataset &d) { assignNextKey(d, "TypeParameter", "ID_TypeParameter"); }

void TDM4::TbListServiceNewRecord(Dataset &d) { field(d, "Created").setValue(platform::now()); }

void TDM4::TbListServiceBeforePost(Dataset &d) { field(d, "Edited").setValue(platform::now()); }

void TDM4::TbListServiceLnkNewRecord(Dataset &d)
{
    field(d, "ID_Service").setValue(1);
    field(d, "Created").setValue(platform::now());
}

void TDM4::TbListServiceLnkBeforePost(Dataset &d) { field(d, "Edited").setValue(platform::now()); }

void TDM4::TbCostNewRecord(Dataset &d)
{
    const QDate today = platform::today();
    field(d, "Cost_Date").setValue(today);
    m_proposedNumber = proposedCostNumber(today);
    field(d, "Cost_Number").setValue(m_proposedNumber);
}

// A proposed number the user kept is proposed again where no other user can take it too: one
// who added an estimate meanwhile has it already.
void TDM4::TbCostWritingInsert(Dataset &d)
{
    if (platform::ServerStore *server = m_database.connection().server())
        server->lockTable(QStringLiteral("Cost"));
    if (field(d, "Cost_Number").asString() == m_proposedNumber)
        field(d, "Cost_Number").setValue(proposedCostNumber(platform::today()));
}

// The proposal follows the estimate created last, whatever the register's order.
QString TDM4::proposedCostNumber(const QDate &today)
{
    QuerySQL.close();
    QuerySQL.setSql(QStringLiteral("Select * From Cost Where ID_Cost = (Select Max(ID_Cost) From Cost)"));
    QuerySQL.open();
    QString number = QStringLiteral("1");
    if (!QuerySQL.isEmpty()) {
        const QString last = QuerySQL.fieldByName(QStringLiteral("Cost_Number")).asString();
        if (last.contains(QLatin1Char('/')))
            number = IncrementNumberPart(last, QStringLiteral("/"), platform::formatShortDate(today), 1);
        else
            number = IncrementNumberText(last);
    }
    return number;
}

// The sum to pay: the contract price when one is set, else the estimate's sum.
void TDM4::TbCostCalcFields(Dataset &d)
{
    const double real = field(d, "Sum_Real").asFloat();
    field(d, "Sum").setValue(real > 0 ? real : field(d, "Sum_Full").asFloat());
}

void TDM4::TbCostLnkBeforeInsert(Dataset &d)
{
    if (d.isEmpty()) {
        NextNumber = 1;
        return;
    }
    d.last();
    NextNumber = field(d, "Number").asInteger() + 1;
}

void TDM4::TbCostLnkNewRecord(Dataset &d) { field(d, "Number").setValue(NextNumber); }

// Sections and lines another user added meanwhile go too: they are read again under the hold.
void TDM4::TbCostBeforeDelete(Dataset &)
{
    holdEstimate();
    TbCostLnk.deleteAll();
}

void TDM4::TbCostLnkBeforeDelete(Dataset &)
{
    TbCostParam.deleteAll();
    TbCostValue.deleteAll();
}

void TDM4::TbListServiceBeforeDelete(Dataset &) { TbListServiceLnk.deleteAll(); }

void TDM4::TbServiceLnkBeforeDelete(Dataset &)
{
    TbSrvCat.deleteAll();
    TbSrvParam.deleteAll();
    TbSrvTable.deleteAll();
    TbSrvNote.deleteAll();
}
