/*
 * Builds the one description of the database that the rest of the program works from: tables with
 * fields and indexes, the history and mark definitions, and the steps that bring older files up to
 * date. Small helpers turn names into field and table definitions, and varnelaSchema assembles
 * them in a fixed order: the fourteen tables, then the key counter, the history and the marks. The
 * upgrade steps hold their own copies of the table lists, one taken before the extra tables are
 * appended and one after. The order of fields within a table and of tables within the list is
 * relied on elsewhere, for instance when a register is copied.
 */
#include "data/Schema.h"

#include "data/ChangeLog.h"
#include "data/KeyCounter.h"
#include "data/StaleSums.h"
#include "platform/db/Database.h"

using platform::FieldDef;
using platform::FieldType;
using platform::TableDef;

namespace {

// Of these helpers only text() takes a size. The 0 the others pass is no limit: convertForField
// compares lengths for Text fields alone.
FieldDef key(const char *name) { return {QString::fromLatin1(name), FieldType::AutoInc, 0}; }
FieldDef integer(const char *name) { return {QString::fromLatin1(name), FieldType::Integer, 0}; }
FieldDef text(const char *name, int size) { return {QString::fromLatin1(name), FieldType::Text, size}; }
FieldDef real(const char *name) { return {QString::fromLatin1(name), FieldType::Float, 0}; }
FieldDef date(const char *name) { return {QString::fromLatin1(name), FieldType::Date, 0}; }
FieldDef stamp(const char *name) { return {QString::fromLatin1(name), FieldType::DateTime, 0}; }
FieldDef memo(const char *name) { return {QString::fromLatin1(name), FieldType::Memo, 0}; }

// One call makes one entry of a table's index list: "ID_Service;Number" becomes the pair
// ID_Service, Number. Cost, which calls it six times, gets six entries of one field each.
QStringList index(const char *fields) { return QString::fromLatin1(fields).split(QLatin1Char(';')); }

// Store sets the table's storeAssignedKey flag, by which copyTable carries the store's key counter
// over to the copy; Program leaves it false.
enum class Keys { Program, Store };

// The key must be the first of the fields: copyTable orders its reading by the first column and
// takes the first field's name for the key counter.
TableDef table(const char *name, Keys keys, QList<FieldDef> fields, QList<QStringList> indexes)
{
    return {QString::fromLatin1(name), std::move(fields), keys == Keys::Store, std::move(indexes)};
}

} // namespace

platform::Schema varnelaSchema()
{
    platform::Schema schema;
    // The version is one more than the number of upgrade steps below: four steps lead from 1 to 5.
    // A new version needs both this number raised and a step added at the end.
    schema.version = 5;
    // Kept as a list of its own because the first upgrade step and the search for Cost below need
    // the tables without those appended later.
    const QList<TableDef> fourteen = {
        table("Service", Keys::Program,
              {key("ID_Service"), text("Name", 250), date("Date"), stamp("Created"), stamp("Edited")}, {index("Date")}),
        table("ServiceList", Keys::Program,
              {key("ID_ServiceList"), integer("ID_Service"), integer("ID_ServiceLnk"), integer("ID_ServiceType"),
               integer("Number"), text("Table", 50), text("Small", 10), text("Name", 250), memo("Note"),
               stamp("Created"), stamp("Edited")},
              {index("ID_Service;Number"), index("ID_ServiceLnk")}),
        table("ServiceTbl", Keys::Program,
              {key("ID_ServiceTbl"), integer("ID_ServiceList"), integer("Number"), integer("ID_Category"),
               real("Parameter2"), real("Parameter3"), real("Parameter4"), real("A"), real("B"), real("DaysA"),
               real("DaysB"), stamp("Created"), stamp("Edited")},
              {index("ID_ServiceList;Number")}),
        table("ServiceCat", Keys::Program,
              {key("ID_ServiceCat"), integer("ID_ServiceList"), integer("Number"), memo("Name"), stamp("Created"),
               stamp("Edited")},
              {index("ID_ServiceList;Number")}),
        table("ServiceParam", Keys::Program,
              {key("ID_ServiceParam"), integer("ID_ServiceList"), integer("ID_TypeParameter"), integer("ID_TypeValue"),
               integer("Number"), text("Name", 100), stamp("Created"), stamp("Edited")},
              {index("ID_ServiceList;Number")}),
        table("ServiceNote", Keys::Program,
              {key("ID_ServiceNote"), integer("ID_ServiceList"), integer("Number"), memo("Name"), text("Formula", 100),
               integer("ID_TypeParameter"), integer("ID_TypeCalc"), integer("ID_TypeValue"), text("NameParameter", 100),
               real("Kof"), stamp("Created"), stamp("Edited"), real("ValueFrom"), real("ValueTo"), real("Default")},
              {index("ID_ServiceList;Number")}),
        table("TypeParameter", Keys::Program, {key("ID_TypeParameter"), text("Name", 250), integer("ID_TypeValue")},
              {index("Name")}),
        table("ListService", Keys::Store,
              {key("ID_ListServive"), text("Name", 100), text("Note", 250), stamp("Created"), stamp("Edited")},
              {index("Name")}),
        table("ListServiceLnk", Keys::Store,
              {key("ID_ListServiceLnk"), integer("ID_ListService"), integer("Number"), integer("ID_Service"),
               integer("ID_ServiceList"), integer("ID_ServiceType"), text("Name", 250), text("Note", 250),
               stamp("Created"), stamp("Edited")},
              {index("ID_ListService;Number")}),
        // The estimate's key is a plain integer that the store assigns.
        table("Cost", Keys::Store,
              {integer("ID_Cost"), text("Cost_Number", 20), date("Cost_Date"), text("Cust_Name", 250),
               text("Agreement", 250), text("Address", 250), real("Area"), real("PDV"), real("Sum_Full"),
               real("Sum_Real"), memo("Note"), stamp("Created"), stamp("Edited"), real("Perimetr"),
               integer("CountObject"), integer("CountPoint"), real("Sum_Other")},
              // The register's sort orders.
              {index("Cost_Date"), index("Cost_Number"), index("Cust_Name"), index("Address"), index("Area"),
               index("Sum_Full")}),
        table("CostLnk", Keys::Store,
              {key("ID_CostLnk"), integer("ID_Cost"), integer("Number"), integer("ID_Service"),
               integer("ID_ServiceList"), integer("ID_ServiceType"), text("Name", 250), text("Note", 250), real("Sum")},
              {index("ID_Cost;Number")}),
        table("CostParam", Keys::Store,
              {key("ID_CostParam"), integer("ID_CostLnk"), integer("ID_TypeParameter"), integer("Number"),
               text("Name", 100), real("PValue")},
              {index("ID_CostLnk;Number")}),
        table("CostValue", Keys::Store,
              {key("ID_CostValue"), integer("ID_CostLnk"), integer("ID_TypeValue"), integer("ID_TypeCalc"),
               integer("ID_ServiceTbl"), integer("ID_TypeParameter"), text("Name", 250), real("A"), real("B"),
               real("DaysA"), real("DaysB"), text("Formula", 100), real("Kof"), real("ParamA"), real("ParamB")},
              {index("ID_CostLnk;ID_TypeValue")}),
        // Kept for old working folders; nothing reads or writes it.
        table("ServiceKof", Keys::Program, {key("ID_ServiceKof")}, {}),
    };
    schema.tables = fourteen;
    // The search result is dereferenced at once, so a table named exactly "Cost" has to stay in
    // the list.
    const platform::RowHistory history = changeLogHistory(*std::find_if(
        fourteen.begin(), fourteen.end(), [](const TableDef &t) { return t.name == QLatin1String("Cost"); }));
    const platform::ChangeMark staleSums = staleSumMark();
    // The history and mark tables come after Cost, CostLnk and CostValue on purpose. Copying those
    // fires the target's triggers, and copyRegister empties the history and mark tables only when
    // their turn comes; listed earlier, they would fill up again after being emptied and copied.
    schema.tables << keyCounterTable() << history.table() << staleSums.table();
    schema.histories << history;
    schema.marks << staleSums;
    // Taken after the additions, so it holds seventeen tables. The lambdas capture the lists by
    // value, since they are called after this function has returned.
    const QList<TableDef> all = schema.tables;
    // A step is known by its place alone: the first leads from 1 to 2, the fourth from 4 to 5. The
    // empty steps therefore have to stay, or the ones after them would run for the wrong version.
    schema.upgrades = {
        [fourteen](platform::Connection &c) { startKeyCounters(c, fourteen); }, // 1 -> 2
        // 2 -> 3: texts take the Ukrainian alphabetical order as their columns' own.
        [all](platform::Connection &c) {
            for (const TableDef &t : all)
                platform::rebuildTable(c, t);
        },
        // 3 -> 4: the change history. Its table and triggers are made as a missing table is,
        // after the upgrades; the estimates already there start with no history.
        [](platform::Connection &) {},
        // 4 -> 5: the marks of sums that no longer follow their value lines, made as the
        // history's are; the sums already there count as written.
        [](platform::Connection &) {},
    };
    return schema;
}
