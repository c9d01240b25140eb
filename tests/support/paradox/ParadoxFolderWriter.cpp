/*
 * Writes database tables as Paradox files, then damages or rearranges such files byte by byte.
 * writeParadoxFolder chooses each table's file name; writeTable reads the rows in key order, lays
 * each out as a fixed-width record and hands it to pxlib, which writes into memory streams that
 * reach the disk only once its document is closed. The later functions work on finished files
 * without pxlib: patchParadoxFile writes where it is told, the others go through Blocks, which
 * reads the header and follows the chain of blocks when it is made.
 */
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include "platform/db/Connection.h"
#include "platform/system/Cp1251.h"
#include "tests/support/paradox/MemoryFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// pxlib's header declares its functions for C only.
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

using platform::FieldType;

namespace {

const QHash<QString, QString> kFileNames = {
    {QStringLiteral("Service"), QStringLiteral("Service.db")},
    {QStringLiteral("ServiceList"), QStringLiteral("ServiceList.db")},
    {QStringLiteral("ServiceTbl"), QStringLiteral("ServiceTbl.db")},
    {QStringLiteral("ServiceCat"), QStringLiteral("ServiceCat.db")},
    {QStringLiteral("ServiceParam"), QStringLiteral("ServiceParam.DB")},
    {QStringLiteral("ServiceNote"), QStringLiteral("ServiceNote.DB")},
    {QStringLiteral("TypeParameter"), QStringLiteral("TypeParameter.db")},
    {QStringLiteral("ListService"), QStringLiteral("ListService.DB")},
    {QStringLiteral("ListServiceLnk"), QStringLiteral("ListServiceLnk.db")},
    {QStringLiteral("Cost"), QStringLiteral("Cost.db")},
    {QStringLiteral("CostLnk"), QStringLiteral("CostLnk.DB")},
    {QStringLiteral("CostParam"), QStringLiteral("CostParam.DB")},
    {QStringLiteral("CostValue"), QStringLiteral("CostValue.DB")},
    {QStringLiteral("ServiceKof"), QStringLiteral("ServiceKof.db")},
};

// Memo fields keep their first 10 bytes in the record and point into the ".MB" file with 10 more.
constexpr int kMemoFieldSize = 20;

// A file already at the path is emptied first; a write cut short counts as a failure.
void save(const QByteArray &bytes, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// One field of the record: `type` is how its value is read from the source, `pxType` how pxlib
// stores it. `size` is its width in bytes, so a field starts where the sizes before it add up to.
struct Column
{
    FieldType type;
    int pxType;
    int size;
};

// `size` is a width asked for by the caller, 0 for none, and counts for text and numbers only. An
// integer becomes an autoincrement field when it is the key, else a plain long.
Column columnOf(const platform::FieldDef &field, bool key, int size)
{
    switch (field.type) {
    case FieldType::AutoInc: return {field.type, pxfAutoInc, 4};
    case FieldType::Integer: return {field.type, key ? pxfAutoInc : pxfLong, 4};
    case FieldType::Text: return {field.type, pxfAlpha, size > 0 ? size : field.size};
    case FieldType::Float: return {field.type, pxfNumber, size > 0 ? size : 8};
    case FieldType::Date: return {field.type, pxfDate, 4};
    case FieldType::DateTime: return {field.type, pxfTimestamp, 8};
    case FieldType::Memo: return {field.type, pxfMemoBLOb, kMemoFieldSize};
    case FieldType::Variant: break;
    }
    throw std::logic_error("no Paradox type");
}

// Puts one value into its place in the record; an empty value leaves the place zero, which is
// how the format keeps "empty".
void put(pxdoc_t *px, char *place, const Column &column, const QVariant &value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    switch (column.pxType) {
    case pxfAutoInc:
    case pxfLong: PX_put_data_long(px, place, 4, value.toInt()); break;
    case pxfAlpha: {
        // Recoded here, as the blobs are: pxlib recodes only where it was built with iconv,
        // and without it (on Windows) it would copy what it never wrote.
        QByteArray bytes = platform::toCp1251(value.toString());
        // Measured after recoding, since the field's width is in cp1251 bytes, one a letter. A
        // longer text stops the writing instead of being cut.
        if (bytes.size() > column.size)
            throw std::runtime_error("text wider than its field: " + value.toString().toStdString());
        bytes.resize(column.size, '\0');
        PX_put_data_bytes(px, place, column.size, bytes.data());
        break;
    }
    // A number field made wider through the options still gets 8 bytes here; the rest of its place
    // stays zero.
    case pxfNumber: PX_put_data_double(px, place, 8, value.toDouble()); break;
    case pxfDate: {
        const QDate d = value.toDate();
        pxval_t *v = PX_make_date(px, d.year(), d.month(), d.day());
        PX_put_data_long(px, place, 4, int(v->value.lval));
        // The value was allocated by pxlib for this document, so the document's own free releases
        // it.
        px->free(px, v);
        break;
    }
    case pxfTimestamp: {
        const QDateTime t = value.toDateTime();
        pxval_t *v = PX_make_timestamp(px, t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                       t.time().minute(), t.time().second());
        // The timestamp counts milliseconds but is made from whole seconds, so the rest is added:
        // 12:00:01.250 would otherwise lose its 250.
        PX_put_data_double(px, place, 8, v->value.dval + t.time().msec());
        px->free(px, v);
        break;
    }
    case pxfMemoBLOb: {
        // Blobs go in as bytes, unrecoded.
        QByteArray bytes = platform::toCp1251(value.toString());
        PX_put_data_blob(px, place, column.size, bytes.data(), int(bytes.size()));
        break;
    }
    }
}

// A throw before the first save leaves nothing of this table on disk, because until then all of it
// is in the memory streams.
void writeTable(platform::Connection &source, const platform::TableDef &table, const QString &path,
                const ParadoxFolderOptions &options)
{
    QList<Column> columns;
    QStringList names;
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        const platform::FieldDef &f = table.fields[i];
        // The first field counts as the key; the query below also sorts by it.
        columns << columnOf(f, i == 0, options.fieldSizes.value(table.name + QLatin1Char('.') + f.name));
        names << QLatin1Char('"') + f.name + QLatin1Char('"');
    }

    pxdoc_t *px = PX_new();
    auto *fields = static_cast<pxfield_t *>(px->malloc(px, sizeof(pxfield_t) * std::size_t(columns.size()), "fields"));
    for (qsizetype i = 0; i < columns.size(); ++i)
        fields[i] = {PX_strdup(px, table.fields[i].name.toLatin1().constData()), char(columns[i].pxType),
                     columns[i].size, 0};
    MemoryFile db, mb;
    if (PX_create_fp(px, fields, int(columns.size()), db.stream(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_fp");
    PX_set_value(px, "codepage", 1251);
    const bool memos =
        std::any_of(columns.begin(), columns.end(), [](const Column &c) { return c.pxType == pxfMemoBLOb; });
    // The blob stream has to be set before the first row, as put() sends memo texts to it.
    if (memos && PX_set_blob_fp(px, mb.stream()) < 0)
        throw std::runtime_error("PX_set_blob_fp");

    QByteArray record(PX_get_recordsize(px), '\0');
    auto rows = source.prepare(
        QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1").arg(names.join(QLatin1Char(',')), table.name));
    int n = 0;
    QList<QVariant> last;
    const auto putRow = [&](const QList<QVariant> &values) {
        // put() skips empty values, so without this an empty field would keep what the row before
        // had there.
        record.fill('\0');
        int offset = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            put(px, record.data() + offset, columns[i], values[i]);
            offset += columns[i].size;
        }
        if (PX_put_recordn(px, record.data(), n) < 0)
            throw std::runtime_error("PX_put_recordn");
        ++n;
    };
    while (rows->next()) {
        last.clear();
        for (qsizetype i = 0; i < columns.size(); ++i)
            last << rows->value(int(i), columns[i].type);
        putRow(last);
    }
    if (table.name == options.deletedRowIn && !last.isEmpty()) {
        // A row past the last key that the old program deleted: its bytes may still be in the
        // file, but it is no longer one of the table's rows.
        last[0] = last[0].toInt() + 1000;
        putRow(last);
        // putRow has already raised n, so the row just put is n - 1.
        if (PX_delete_record(px, n - 1) < 0)
            throw std::runtime_error("PX_delete_record");
    }
    // pxlib 0.6.8 closes the blob file but never frees its stream and header: freed here, with
    // pxlib's own allocator, so that the leak checker has nothing to report.
    pxstream_t *blobStream = px->px_blob ? px->px_blob->mb_stream : nullptr;
    mbhead_t *blobHead = px->px_blob ? px->px_blob->mb_head : nullptr;
    // The two pointers are taken before this call because it closes the blob they are reached
    // through. Freeing them needs px, so PX_delete comes last.
    PX_close(px);
    px->free(px, blobStream);
    px->free(px, blobHead);
    PX_delete(px);
    save(db.bytes(), path);
    if (memos) {
        // The format's blocks are whole 4 KiB ones, as the database engine leaves them.
        QByteArray blobs = mb.bytes();
        // 5000 bytes get 3192 more, to make 8192; the outer remainder keeps a size that is already
        // whole from getting another 4096.
        blobs.append((4096 - blobs.size() % 4096) % 4096, '\0');
        const QFileInfo file(path);
        // The memo file's suffix follows the case of the table's, which matters where file names
        // are case-sensitive.
        const bool upper = file.suffix() == QLatin1String("DB");
        save(blobs,
             file.absoluteDir().filePath(file.completeBaseName()
                                         + (upper ? QStringLiteral(".MB") : QStringLiteral(".mb"))));
    }
}

} // namespace

QString paradoxFileName(const QString &table) { return kFileNames.value(table, table + QStringLiteral(".db")); }

void writeParadoxFolder(platform::Connection &source, const QList<platform::TableDef> &tables, const QString &folder,
                        const ParadoxFolderOptions &options)
{
    for (const platform::TableDef &t : tables) {
        const QString name = options.fileNames.value(t.name, paradoxFileName(t.name));
        if (!name.isEmpty())
            writeTable(source, t, QDir(folder).filePath(name), options);
    }
}

void patchParadoxFile(const QString &path, qint64 at, const QByteArray &bytes)
{
    QFile file(path);
    // Opened for reading as well, because WriteOnly alone would empty the file and lose the bytes
    // around the patch.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(at) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot patch " + path).toStdString());
}

namespace {

// The writer's tables are of version 7: the header's size at 2, the blocks' size in KiB at 5, the
// count of blocks at 12, the first block's number at 14 and the fields' types and sizes a byte
// each from 0x78. Each block starts with the numbers of the next and the previous block and the
// offset of its last row.
struct Blocks
{
    explicit Blocks(const QString &path)
        : file(path)
    {
        if (!file.open(QIODevice::ReadWrite))
            throw std::runtime_error(("cannot open " + path).toStdString());
        header = file.read(0x78 + 2 * 255);
        headerSize = word(header, 2);
        blockSize = qint64(quint8(header[5])) * 1024;
        // The walk ends only at a next number of 0. On a file whose chain has been looped it would
        // go on for ever, so a loop has to be the last change made through Blocks.
        for (int n = word(header, 14); n != 0; n = word(block(n), 0))
            chain << n;
    }
    // Words are stored low byte first; quint8 keeps a byte over 127 from turning negative.
    static int word(const QByteArray &bytes, int at) { return quint8(bytes[at]) | quint8(bytes[at + 1]) << 8; }
    static void setWord(QByteArray &bytes, int at, int n)
    {
        bytes[at] = char(n & 0xff);
        bytes[at + 1] = char(n >> 8);
    }
    // Blocks are numbered from 1 and follow the header: with a header of 2048 bytes and blocks of
    // 4096, block 3 is at 10240.
    qint64 place(int n) const { return headerSize + (n - 1) * blockSize; }
    QByteArray block(int n)
    {
        if (!file.seek(place(n)))
            throw std::runtime_error("no such block");
        return file.read(blockSize);
    }
    void write(qint64 at, const QByteArray &bytes)
    {
        if (!file.seek(at) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the table");
    }

    QFile file;
    QByteArray header;
    qint64 headerSize = 0;
    qint64 blockSize = 0;
    QList<int> chain;
};

} // namespace

qint64 paradoxRowField(const QString &path, int n, qint64 row)
{
    Blocks blocks(path);
    const qint64 rowSize = Blocks::word(blocks.header, 0);
    qint64 at = 0;
    // Types and sizes alternate, so the size of field i is the second byte of its pair.
    for (int i = 0; i < n; ++i)
        at += quint8(blocks.header[0x78 + 2 * i + 1]);
    for (const int b : blocks.chain) {
        const qint64 last = qint16(Blocks::word(blocks.block(b), 4));
        // The offset counts from the block's first row: with rows of 30 bytes, 60 means three
        // rows. A negative one means an empty block, hence the signed reading above.
        const qint64 held = last < 0 ? 0 : last / rowSize + 1;
        // Row 4 after a block of three is row 1 of the next. The 6 skips the three words at a
        // block's start.
        if (row < held)
            return blocks.place(b) + 6 + row * rowSize + at;
        row -= held;
    }
    throw std::runtime_error(("no such row in " + path).toStdString());
}

void linkParadoxBlock(const QString &path, int block, int next)
{
    Blocks blocks(path);
    // Only the next number is rewritten; the back link of block `next` stays as it was.
    QByteArray head = blocks.block(block).left(2);
    Blocks::setWord(head, 0, next);
    blocks.write(blocks.place(block), head);
}

void loopFirstBlock(const QString &path)
{
    // An empty table gives 0 here. The temporary Blocks closes the file before linkParadoxBlock
    // opens it again.
    const int first = Blocks(path).chain.value(0);
    if (first == 0)
        throw std::runtime_error(("no block of rows in " + path).toStdString());
    linkParadoxBlock(path, first, first);
}

void deleteLastRowOfFirstBlock(const QString &path)
{
    Blocks blocks(path);
    const int first = blocks.chain.value(0);
    QByteArray head = blocks.block(first).left(6);
    // The table must have a row. With rows of 30 bytes, 60 becomes 30, and a block's only row
    // takes 0 to -30, which paradoxRowField reads as empty.
    Blocks::setWord(head, 4, Blocks::word(head, 4) - Blocks::word(blocks.header, 0));
    blocks.write(blocks.place(first), head);
    QByteArray count = blocks.header.mid(6, 4);
    // The count is two words, low one first, and is joined before subtracting so that the borrow
    // carries: 65536 is 0 and 1, and becomes 65535 and 0.
    const quint32 rows = quint32(Blocks::word(count, 0)) | quint32(Blocks::word(count, 2)) << 16;
    Blocks::setWord(count, 0, int((rows - 1) & 0xffff));
    Blocks::setWord(count, 2, int((rows - 1) >> 16));
    blocks.write(6, count);
}

void scatterParadoxBlocks(const QString &path, int farBlock)
{
    Blocks blocks(path);
    const qsizetype k = blocks.chain.size();
    QList<QByteArray> contents;
    QList<int> moved;
    for (qsizetype i = 0; i < k; ++i) {
        contents << blocks.block(blocks.chain[i]);
        // With three blocks and farBlock 9, the chain becomes 3, 2, 9. farBlock has to be above
        // the count of blocks, or two of them could land in one place.
        moved << (i + 1 == k ? farBlock : int(k - i));
    }
    QByteArray empty(blocks.blockSize, '\0');
    // All contents were read before this blanking. It takes the chain to fill blocks 1 to k, as in
    // a table just written; block 1 then stays blank.
    for (qsizetype n = 1; n <= k; ++n)
        blocks.write(blocks.place(int(n)), empty);
    for (qsizetype i = 0; i < k; ++i) {
        Blocks::setWord(contents[i], 0, i + 1 == k ? 0 : moved[i + 1]);
        Blocks::setWord(contents[i], 2, i == 0 ? 0 : moved[i - 1]);
        blocks.write(blocks.place(moved[i]), contents[i]);
    }
    QByteArray header = blocks.header.left(16);
    // The count covers the file up to its highest block, those outside the chain included.
    Blocks::setWord(header, 12, farBlock);
    Blocks::setWord(header, 14, moved[0]);
    blocks.write(0, header);
}
