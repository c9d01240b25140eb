// The filter-expression parser: any text gives a filter or a DatabaseError; a filter tests
// rows of every field type without failing.

#include "fuzz/FuzzText.h"
#include "platform/Errors.h"
#include "platform/db/FilterExpression.h"

#include <QDate>
#include <QDateTime>

using namespace platform;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Set once before the first input, so that every input runs under the same separators and date
    // format.
    fuzz::ukrainianConventions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A field's position here is the index that `resolve` hands out and the column of its value in
    // `rows` below, so a new field needs a value in each row and a wider array.
    static const struct
    {
        const char *name;
        FieldType type;
    } fields[] = {{"ID_Cost", FieldType::AutoInc}, {"Number", FieldType::Integer}, {"Cust_Name", FieldType::Text},
                  {"Area", FieldType::Float},      {"Cost_Date", FieldType::Date}, {"Created", FieldType::DateTime},
                  {"Note", FieldType::Memo},       {"Any", FieldType::Variant}};
    // Case is ignored: "area" gives index 3 with type Float. An unknown name gives no field, and
    // the parser decides what follows.
    const auto resolve = [](const QString &name) -> std::optional<FilterField> {
        for (int i = 0; i < int(std::size(fields)); ++i) {
            if (name.compare(QLatin1String(fields[i].name), Qt::CaseInsensitive) == 0)
                return FilterField{i, fields[i].type};
        }
        return std::nullopt;
    };
    // Holds a filter only after a successful parse; the catch returns, so the dereference in the
    // loop below has a value.
    std::optional<FilterExpression> filter;
    try {
        filter = FilterExpression::parse(fuzz::text(data, size), resolve);
    } catch (const DatabaseError &) {
        return 0;
    }
    // An ordinary row, a row of nulls, and a row of edge values such as negative zero and invalid
    // dates. The last column changes type from row to row: text, null, number.
    const QVariant rows[][8] = {
        {1, 2, QStringLiteral("Коваленко"), 100.5, QDate(2026, 12, 15), QDateTime(QDate(2026, 12, 15), QTime(10, 30)),
         QStringLiteral("примітка"), QStringLiteral("x")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {-2147483647, 0, QString(), -0.0, QDate(), QDateTime(), QStringLiteral("*?"), 3.5},
    };
    for (const auto &row : rows)
        filter->matches(row);
    return 0;
}
