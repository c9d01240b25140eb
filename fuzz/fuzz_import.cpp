// The import's reading of a Paradox table: any bytes, as a table's file, are refused with a
// platform::Error or read row by row, one value a field, as many rows as the header counts, with
// no read past what the check let through. The ".MB" file is missing: a memo text kept in it is
// an error like any other.

#include "data/import/ParadoxTable.h"
#include "fuzz/FuzzText.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Cost.db"));
    {
        QFile file(path);
        const QByteArray bytes = fuzz::bytes(data, size);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            __builtin_trap(); // the temporary folder must take the input
    }
    try {
        ParadoxTable table(path);
        QVariantList values;
        qint64 rows = 0;
        for (; table.next(values); ++rows) {
            if (values.size() != table.fields().size())
                __builtin_trap(); // a value for every field
        }
        if (rows != table.recordCount())
            __builtin_trap(); // every row the header counts
    } catch (const platform::Error &) {
    }
    return 0;
}
