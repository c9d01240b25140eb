#include "data/import/ParadoxFileCheck.h"

#include "platform/Errors.h"
#include "platform/system/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

namespace {

// Where the header keeps what is checked here, in bytes from the file's start.
constexpr int kRecordSize = 0x00;
constexpr int kHeaderSize = 0x02;
constexpr int kFileType = 0x04;
constexpr int kBlockKiB = 0x05;
constexpr int kRecordCount = 0x06;
constexpr int kFileBlocks = 0x0C;
constexpr int kFirstBlock = 0x0E;
constexpr int kFieldCount = 0x21;
// A table of data, with or without a primary index.
constexpr int kIndexedTable = 0;
constexpr int kPlainTable = 2;
// A table with a password keeps a key here, or says it keeps it in the second part of the header.
constexpr int kKey = 0x25;
constexpr int kSecondKey = 0x5C;
constexpr quint32 kKeyFurtherOn = 0xFF00FF00;
constexpr int kVersion = 0x39;
// The header without and with the part that tables of version 4 and later add.
constexpr int kBaseHeader = 0x58;
constexpr int kDataHeader = 0x78;
// Each data block starts with the next block's number, the previous one's, and the offset of
// its last record (one record less than none when it holds none).
constexpr int kBlockHeader = 6;

// The widths each field type may have in a record. A number is always 8 bytes, a date 4;
// blobs keep 10 bytes of pointer after their leading text.
struct FieldWidth
{
    int type;
    const char *name;
    int least;
    int most;
};

const FieldWidth kFieldWidths[] = {
    {paradox::Alpha, "текст", 1, 255},
    {paradox::Date, "дата", 4, 4},
    {paradox::Short, "коротке ціле", 2, 2},
    {paradox::Long, "ціле", 4, 4},
    {paradox::Currency, "гроші", 8, 8},
    {paradox::Number, "число", 8, 8},
    {paradox::Logical, "логічне", 1, 1},
    {paradox::MemoBlob, "примітка", 10, 250},
    {paradox::Blob, "двійкові дані", 10, 250},
    {paradox::FormattedMemoBlob, "примітка з форматом", 10, 250},
    {paradox::Ole, "OLE", 10, 250},
    {paradox::Graphic, "малюнок", 10, 250},
    {paradox::Time, "час", 4, 4},
    {paradox::Timestamp, "дата й час", 8, 8},
    {paradox::AutoIncrement, "лічильник", 4, 4},
    {paradox::Bytes, "байти", 1, 255},
};
// A BCD field's size byte counts its decimals; its width in the record is always 17.
constexpr int kBcdWidth = 17;
constexpr int kBcdMostDecimals = 32;

class Check
{
public:
    explicit Check(const QString &path)
        : m_name(QFileInfo(path).fileName())
        , m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw platform::Error(QStringLiteral("%1: не вдалося відкрити файл").arg(m_name));
        m_size = m_file.size();
    }

    ParadoxLayout run()
    {
        if (m_size < kBaseHeader)
            notATable();
        m_header = read(0, kBaseHeader);
        const int type = byte(kFileType);
        const int version = byte(kVersion);
        const int kib = byte(kBlockKiB);
        if ((type != kIndexedTable && type != kPlainTable) || version < 3 || version > 12
            || !QList<int>{1, 2, 3, 4, 8, 16, 32}.contains(kib))
            notATable();
        const qint64 recordSize = word(kRecordSize);
        const qint64 headerSize = word(kHeaderSize);
        if (headerSize < (version >= 5 ? kDataHeader : kBaseHeader))
            notATable();
        const qint64 blockSize = qint64(kib) * 1024;
        const qint64 blocks = word(kFileBlocks);
        const qint64 expected = headerSize + blocks * blockSize;
        if (m_size < expected)
            fail(QStringLiteral("%1: файл обрізано (%2 байтів замість %3)").arg(m_name).arg(m_size).arg(expected));
        if (recordSize == 0 || recordSize > blockSize - kBlockHeader)
            damaged(QStringLiteral("розмір запису %1 байтів при блоках по %2").arg(recordSize).arg(blockSize));
        m_header = read(0, headerSize);
        // The blocks of such a table are scrambled with its password.
        const quint32 key = longWord(kKey);
        if (key != 0 && (key != kKeyFurtherOn || version < 5 || longWord(kSecondKey) != 0))
            fail(QStringLiteral("%1: таблицю захищено паролем; зніміть його в попередній програмі").arg(m_name));
        m_layout.recordSize = recordSize;
        checkFields(version >= 5 ? kDataHeader : kBaseHeader, version == 12 ? 261 : 79, recordSize);
        checkBlocks(headerSize, blockSize, recordSize, blocks);
        return m_layout;
    }

private:
    void checkFields(qint64 at, int tableNameSize, qint64 recordSize)
    {
        const int count = sword(kFieldCount);
        if (count <= 0 || count > 255)
            damaged(QStringLiteral("кількість полів %1").arg(count));
        // The field types and sizes, a pointer to the table's name and one to each field's
        // name, the table's name, then the fields' names, each ended by a zero byte.
        const qint64 names = at + 2 * count + 4 + 4 * count + tableNameSize;
        if (names > m_header.size())
            damaged(QStringLiteral("заголовок (%1 байтів) не вміщує опису %2 полів").arg(m_header.size()).arg(count));
        // The table's name ends within its place.
        if (!m_header.mid(names - tableNameSize, tableNameSize).contains('\0'))
            damaged(QStringLiteral("назва таблиці без кінця"));
        qint64 widths = 0;
        qint64 name = names;
        for (int i = 0; i < count; ++i) {
            const qint64 end = m_header.indexOf('\0', name);
            if (end < 0)
                damaged(QStringLiteral("назва поля %1 виходить за заголовок").arg(i + 1));
            const QString fieldName = platform::fromCp1251(m_header.mid(name, end - name));
            name = end + 1;
            const int type = byte(at + 2 * i);
            const int size = byte(at + 2 * i + 1);
            const QString field = QStringLiteral("поле %1").arg(i + 1);
            if (type == paradox::Bcd) {
                if (size > kBcdMostDecimals)
                    damaged(QStringLiteral("%1 має %2 знаків після коми").arg(field).arg(size));
                m_layout.fields.append({fieldName, type, kBcdWidth, int(widths)});
                widths += kBcdWidth;
                continue;
            }
            const FieldWidth *known = nullptr;
            for (const FieldWidth &w : kFieldWidths) {
                if (w.type == type)
                    known = &w;
            }
            if (!known)
                damaged(QStringLiteral("%1 невідомого типу %2").arg(field).arg(type));
            if (size < known->least || size > known->most) {
                const QString allowed = known->least == known->most
                    ? QString::number(known->least)
                    : QStringLiteral("від %1 до %2").arg(known->least).arg(known->most);
                damaged(QStringLiteral("%1 (%2) завширшки %3 байтів замість %4")
                            .arg(field, QString::fromUtf8(known->name))
                            .arg(size)
                            .arg(allowed));
            }
            m_layout.fields.append({fieldName, type, size, int(widths)});
            widths += size;
        }
        if (widths != recordSize)
            damaged(QStringLiteral("поля займають %1 байтів, а запис має %2").arg(widths).arg(recordSize));
    }

    void checkBlocks(qint64 headerSize, qint64 blockSize, qint64 recordSize, qint64 blocks)
    {
        const qint64 perBlock = (blockSize - kBlockHeader) / recordSize;
        qint64 records = 0;
        QSet<qint64> seen;
        for (qint64 block = word(kFirstBlock); block != 0;) {
            if (block > blocks)
                damaged(QStringLiteral("посилання на блок %1, а у файлі їх %2").arg(block).arg(blocks));
            if (seen.contains(block))
                damaged(QStringLiteral("ланцюжок блоків зациклено на блоці %1").arg(block));
            seen.insert(block);
            const QByteArray head = read(headerSize + (block - 1) * blockSize, kBlockHeader);
            const qint64 last = qint16(quint16(quint8(head[4]) | quint8(head[5]) << 8));
            const qint64 held = last < 0 ? -1 : last / recordSize + 1;
            if (last < -recordSize || last % recordSize != 0 || held > perBlock)
                damaged(QStringLiteral("блок %1 вказує на запис за своїми межами").arg(block));
            records += qMax<qint64>(held, 0);
            if (held > 0)
                m_layout.blocks.append({headerSize + (block - 1) * blockSize + kBlockHeader, held});
            block = quint16(quint8(head[0]) | quint8(head[1]) << 8);
        }
        const qint64 counted = longWord(kRecordCount);
        if (counted != records)
            damaged(QStringLiteral("у заголовку %1 записів, а в блоках %2").arg(counted).arg(records));
        m_layout.rows = records;
    }

    QByteArray read(qint64 at, qint64 length)
    {
        if (at + length > m_size || !m_file.seek(at))
            damaged(QStringLiteral("дані за межами файлу"));
        const QByteArray bytes = m_file.read(length);
        if (bytes.size() != length)
            damaged(QStringLiteral("не вдалося прочитати %1 байтів за зміщенням %2").arg(length).arg(at));
        return bytes;
    }

    int byte(qint64 at) const { return quint8(m_header[at]); }
    qint64 word(qint64 at) const { return quint16(byte(at) | byte(at + 1) << 8); }
    int sword(qint64 at) const { return qint16(quint16(word(at))); }
    quint32 longWord(qint64 at) const { return quint32(word(at)) | quint32(word(at + 2)) << 16; }

    [[noreturn]] void notATable() const
    {
        fail(QStringLiteral("%1: це не таблиця Paradox або її заголовок пошкоджено").arg(m_name));
    }
    [[noreturn]] void damaged(const QString &what) const
    {
        fail(QStringLiteral("файл %1 пошкоджено: %2").arg(m_name, what));
    }
    [[noreturn]] static void fail(const QString &message) { throw platform::Error(message); }

    QString m_name;
    QFile m_file;
    qint64 m_size = 0;
    QByteArray m_header;
    ParadoxLayout m_layout;
};

} // namespace

ParadoxLayout checkParadoxFile(const QString &path) { return Check(path).run(); }
