// The translation of SQL into the server's dialect, which also takes a template's own query:
// any text translates, every parameter it numbers is one of the text's, and every name's kept
// spelling folds to the name it is kept by.

#include "fuzz/FuzzText.h"
#include "platform/db/PostgresDialect.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    const platform::ServerSql out = platform::toServerSql(sql);
    if (out.names.size() > sql.count(QLatin1Char('?')) + sql.count(QLatin1Char(':')))
        std::abort();
    for (auto i = out.spellings.cbegin(); i != out.spellings.cend(); ++i) {
        if (i.value().toLower() != i.key())
            std::abort();
    }
    return 0;
}
