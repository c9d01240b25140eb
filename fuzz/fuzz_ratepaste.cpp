// The rate-table clipboard paste: any text gives rows or a ConversionError, and every row it
// posted is whole (both numbers read).

#include "fuzz/FuzzText.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "reference/RateTablePaste.h"

using namespace platform;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ukrainianConventions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built on the first input and kept for the life of the process, so later inputs skip the cost
    // of creating the database.
    static Database *db = [] {
        Schema schema;
        schema.tables = {TableDef{QStringLiteral("Rate"),
                                  {FieldDef{QStringLiteral("ID_Rate"), FieldType::AutoInc},
                                   FieldDef{QStringLiteral("B"), FieldType::Float},
                                   FieldDef{QStringLiteral("DaysB"), FieldType::Float}},
                                  true,
                                  {}}};
        auto *d = new Database(QStringLiteral(":memory:"), schema);
        d->connection();
        return d;
    }();
    const QString text = fuzz::text(data, size);
    // Called outside the try: splitting into cells has to succeed for any text, and a
    // ConversionError here would end the run as a failure.
    rateCells(text);
    // Rows pasted by an earlier input would otherwise still be there, and a failure could not be
    // repeated from its own input alone.
    db->connection().execute(QStringLiteral("DELETE FROM Rate"));
    Table table(*db, QStringLiteral("TbRate"), QStringLiteral("Rate"), QStringLiteral("ID_Rate"));
    table.open();
    try {
        pasteRateRows(table, text);
    } catch (const ConversionError &) {
        // The error can come while a row is begun but not posted; cancelling drops that row before
        // the table closes.
        table.cancel();
    }
    table.close();
    return 0;
}
