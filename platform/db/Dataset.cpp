#include "platform/db/Dataset.h"

#include "platform/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/system/TextOrder.h"

#include <algorithm>

namespace platform {

namespace {

// Ranges longer than this are read key first; rows are then fetched this many at a time.
constexpr std::size_t kLazyAbove = 512;
// Also the number of key parameters, k0 to k63, that loadBlock binds in its statement.
constexpr int kBlock = 64;

// A master link that is empty links to nothing: no need to ask the store.
bool anyEmpty(const QVariantList &links)
{
    return std::any_of(links.begin(), links.end(), [](const QVariant &v) { return v.isNull(); });
}

// The order SQLite's ORDER BY gives: empty first, then numbers, then texts.
int compareValues(const QVariant &a, const QVariant &b)
{
    // An empty value against a filled one gives 0 - 1 = -1, so it sorts first; two empty values
    // give 0 and are equal.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (ta == QMetaType::QString || tb == QMetaType::QString) {
        if (ta != tb)
            return ta == QMetaType::QString ? 1 : -1;
        return compareText(a.toString(), b.toString());
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Unchanged, as a write sees it: the same value, and empty alike.
bool sameValue(const QVariant &a, const QVariant &b) { return a == b && a.isNull() == b.isNull(); }

// An empty value matches only another empty one. The case and prefix options count for stored
// texts alone; numbers and dates are compared by value whatever the options say.
bool sameLocateValue(const QVariant &stored, const QVariant &wanted, int options)
{
    if (stored.isNull() || wanted.isNull())
        return stored.isNull() && wanted.isNull();
    if (stored.typeId() == QMetaType::QString) {
        const Qt::CaseSensitivity cs = (options & Dataset::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString s = stored.toString();
        const QString w = wanted.toString();
        return (options & Dataset::PartialKey) ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
    }
    return compareValues(stored, wanted) == 0;
}

} // namespace

Dataset::Dataset(Database &database, const QString &name, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_name(name)
{
    setObjectName(name);
    database.attach(*this);
}

Dataset::~Dataset()
{
    // A detail must not call back into a master that is gone, nor the other way round.
    if (m_master) {
        auto &details = m_master->m_details;
        details.erase(std::remove(details.begin(), details.end(), this), details.end());
    }
    for (Dataset *detail : m_details) {
        detail->m_master = nullptr;
        detail->m_masterSource = nullptr;
    }
}

Field *Dataset::findField(const QString &name) const
{
    // Code spells names as declared; the exact pass spares it the case folding.
    for (const auto &f : m_fields) {
        if (f->name() == name)
            return f.get();
    }
    for (const auto &f : m_fields) {
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field &Dataset::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        fail(QStringLiteral("поле \"%1\" не знайдено").arg(name));
    return *f;
}

void Dataset::setFieldNames(const QStringList &names) { m_fieldNames = names; }

void Dataset::addCalculatedField(const QString &name, FieldType type) { m_calculatedDefs << FieldDef{name, type, 0}; }

void Dataset::setDisplayFormat(const QString &fieldName, const QString &format)
{
    // The format is remembered under the lower-case name as well as set on the field, because the
    // field may not exist yet: setFields looks here whenever it builds the fields.
    m_displayFormats.insert(fieldName.toLower(), format);
    if (Field *f = findField(fieldName))
        f->m_displayFormat = format;
}

void Dataset::setReadOnlyField(const QString &fieldName, bool readOnly)
{
    if (readOnly)
        m_readOnlyFields.insert(fieldName.toLower());
    else
        m_readOnlyFields.remove(fieldName.toLower());
    if (Field *f = findField(fieldName))
        f->m_readOnly = readOnly;
}

void Dataset::setFields(const QList<FieldDef> &defs)
{
    QList<FieldDef> all = defs;
    all += m_calculatedDefs;
    // When names and types are unchanged the Field objects stay, so references to them outlive a
    // reopening. Otherwise they are all destroyed and built again, and references held outside
    // dangle.
    bool same = int(all.size()) == fieldCount();
    for (int i = 0; same && i < fieldCount(); ++i)
        same = m_fields[std::size_t(i)]->name() == all[i].name && m_fields[std::size_t(i)]->type() == all[i].type;
    if (same)
        return;
    m_fields.clear();
    // Calculated fields come after the stored ones. loadBlock, rereadCurrent and ensureCalculated
    // find the border between the two by subtracting the number of calculated fields from the
    // field count.
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto f = std::make_unique<Field>(*this, int(i), all[i], i >= defs.size());
        const QString key = all[i].name.toLower();
        f->m_displayFormat = m_displayFormats.value(key);
        if (m_readOnlyFields.contains(key))
            f->m_readOnly = true;
        m_fields.push_back(std::move(f));
    }
}

// The fields must be set before this call, because the key is looked up among them by the name of
// the table's first declared field. If the query does not return that field, m_keyField stays -1
// and canModify() refuses every edit.
void Dataset::setUpdateTable(const TableDef *table, bool writable)
{
    m_updateTable = table;
    m_writable = writable && table;
    m_keyField = -1;
    if (table) {
        if (Field *key = findField(table->fields.first().name); key && !key->isCalculated()) {
            m_keyField = key->index();
            // A number the store hands out is never the program's to write.
            if (table->storeAssignedKey && key->type() == FieldType::AutoInc)
                key->m_readOnly = true;
        }
    }
}

bool Dataset::canModify() const { return m_writable && m_keyField >= 0; }

void Dataset::fail(const QString &message) const { throw DatabaseError(QStringLiteral("%1: %2").arg(m_name, message)); }

void Dataset::checkActive() const
{
    if (m_state == State::Inactive)
        fail(QStringLiteral("набір даних закрито"));
}

Row *Dataset::activeRow()
{
    // While calculated fields are worked out, the active row is the one being calculated, which
    // need not be the cursor's. This lets onCalcFields read and write its fields as if the cursor
    // stood there.
    if (m_state == State::CalcFields)
        return m_calcRow;
    if (m_current < 0 || m_current >= rowCount())
        return nullptr;
    return &loaded(m_current);
}

// Reads the row's block first if only its key is known. The reference holds until m_rows is next
// changed: an insert, a removal or a reload ends it.
Row &Dataset::loaded(int row)
{
    Row &r = m_rows[std::size_t(row)];
    if (!r.loaded())
        loadBlock(row);
    return r;
}

const std::vector<Row> &Dataset::allRows()
{
    for (int i = 0; i < rowCount(); ++i)
        loaded(i);
    return m_rows;
}

void Dataset::loadBlock(int row)
{
    if (!m_block)
        m_block = m_database.connection().prepare(blockSql(kBlock));
    // Blocks start at multiples of 64: row 150 gives 150 - 22 = 128, so rows 128 to 191 are read,
    // or fewer at the end of the range.
    const int begin = row - row % kBlock;
    const int end = std::min(begin + kBlock, rowCount());
    bindParameters(*m_block);
    // Every parameter is bound on each run. Slots past the end and rows already read get an empty
    // value, so no key of an earlier block is left in them.
    for (int j = 0; j < kBlock; ++j) {
        const int i = begin + j;
        m_block->bind(QStringLiteral("k%1").arg(j),
                      i < end && !m_rows[std::size_t(i)].loaded() ? QVariant(m_rows[std::size_t(i)].key) : QVariant());
    }
    // The block's columns are the stored fields in field order, the key among them.
    const std::size_t count = m_fields.size();
    const int stored = fieldCount() - int(m_calculatedDefs.size());
    // Rows may come back in any order; each is matched to its place by key. A row that already has
    // values is passed over, so unposted changes in it are not overwritten.
    while (m_block->next()) {
        const qint64 key = m_block->value(m_keyField, FieldType::Variant).toLongLong();
        for (int i = begin; i < end; ++i) {
            Row &r = m_rows[std::size_t(i)];
            if (r.key != key || r.loaded())
                continue;
            r.values.resize(count);
            for (int f = 0; f < stored; ++f)
                r.values[std::size_t(f)] = m_block->value(f, m_fields[std::size_t(f)]->type());
            break;
        }
    }
    m_block->reset();
    // A row another writer removed since the keys were read stays, empty but for its key.
    for (int i = begin; i < end; ++i) {
        Row &r = m_rows[std::size_t(i)];
        if (!r.loaded()) {
            r.values.resize(count);
            r.values[std::size_t(m_keyField)] = int(r.key);
        }
    }
}

// ---- opening and reading ----

void Dataset::open()
{
    if (isActive())
        return;
    // The filter is parsed before the range is read, because loadRange both chooses its way of
    // reading by it and applies it. The state turns to Browse only after all of this succeeded; a
    // failure leaves the dataset closed, with no rows or statements.
    try {
        prepareOpen();
        parseFilter();
        loadRange();
    } catch (...) {
        m_rows.clear();
        discardStatements();
        throw;
    }
    emit aboutToReset();
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit reset();
    emit stateChanged();
    notifyCurrent(true);
}

void Dataset::discardStatements()
{
    m_keyset.reset();
    m_block.reset();
    // The refusal belonged to the SQL text being discarded, so the next text gets its own try at
    // being read key first.
    m_keysetRefused = false;
    discardPrepared();
}

void Dataset::close()
{
    if (!isActive())
        return;
    settleDetails();
    emit aboutToReset();
    m_rows.clear();
    m_rangeRows.clear();
    m_rangeKept = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = State::Inactive;
    m_filterExpression.reset();
    discardStatements();
    emit reset();
    emit stateChanged();
    notifyCurrent(true);
}

// hasRow tells a master without a current row from one whose linked values are empty. It is also
// false when there is no master at all, so loadRange tests m_master before it takes false to mean
// an empty range.
QVariantList Dataset::masterValues(bool &hasRow) const
{
    QVariantList values;
    hasRow = false;
    if (!m_master)
        return values;
    Dataset &master = *m_master;
    if (!master.isActive() || master.m_current < 0)
        return values;
    hasRow = true;
    for (const QString &name : m_masterFields)
        values << master.fieldByName(name).value();
    return values;
}

void Dataset::loadRange()
{
    bool hasRow = false;
    const QVariantList links = masterValues(hasRow);
    // The links are noted before any early return, so that masterChanged can tell an unchanged
    // master row, even one that gave an empty range, and skip the reading.
    m_rangeValues = links;
    m_rangeHasRow = hasRow;
    m_rows.clear();
    m_rangeRows.clear();
    m_rangeKept = false;
    m_lazy = false;
    // A master without a row, or with an empty link, has no details: no need to ask the store.
    if (m_master && (!hasRow || anyEmpty(links)))
        return;

    if (loadKeys())
        return;

    Statement &statement = rangeStatement(links);
    const std::size_t count = m_fields.size();
    // A range that has a filter text keeps its rows, so that another filter or none is applied
    // to them without asking the store again, as a calculation does many times per section.
    const bool keep = !m_filterText.isEmpty();
    while (statement.next()) {
        Row row;
        row.values.resize(count);
        for (const Column &c : m_columns)
            row.values[std::size_t(c.field)] = statement.value(c.column, m_fields[std::size_t(c.field)]->type());
        if (m_keyField >= 0)
            row.key = row.values[std::size_t(m_keyField)].toLongLong();
        // The kept copy is taken before the filter and before any calculation, so m_rangeRows
        // holds the whole range with calculated values still to be worked out.
        if (keep)
            m_rangeRows.push_back(row);
        m_rows.push_back(std::move(row));
    }
    statement.reset();
    // A range that has grown past 512 rows loses its mark as short, so the next load may ask for
    // the keys first again.
    if (m_rows.size() > kLazyAbove)
        m_shortKeyset.clear();
    m_rangeKept = keep;
    applyFilter();
}

// The rows of the range that meet the filter while filtering is on.
void Dataset::applyFilter()
{
    if (!m_filterExpression)
        return;
    std::vector<Row> shown;
    for (Row &row : m_rows) {
        if (matchesFilter(row))
            shown.push_back(std::move(row));
    }
    m_rows = std::move(shown);
}

// A new filter, or none: over the rows read before when the range kept them, else read again.
// The rows shown are others then: the first is current and the details follow it, also where
// the row before stood at the same place.
void Dataset::refilter()
{
    if (m_rangeKept) {
        settleDetails();
        emit aboutToReset();
        m_rows = m_rangeRows;
        try {
            applyFilter();
        } catch (...) {
            emit reset();
            throw;
        }
        emit reset();
    } else {
        load();
    }
    m_bof = true;
    m_eof = m_rows.empty();
    m_current = m_rows.empty() ? -1 : 0;
    notifyCurrent(true);
}

// The register holds years of estimates; reading every column of every one at start would
// keep the user waiting for rows nobody looks at.
bool Dataset::loadKeys()
{
    // Reading key first suits only a plain range with a key: a filter would need the values of
    // every row at once, and a detail's range is read whole.
    if (m_master || m_filterExpression || m_keyField < 0 || m_keysetRefused)
        return false;
    const QString sql = keysetSql();
    // A range that was short when last read is read whole at once: asking for its keys first
    // would cost a server a second exchange each time.
    if (sql.isEmpty() || sql == m_shortKeyset)
        return false;
    if (!m_keyset) {
        try {
            m_keyset = m_database.connection().prepare(sql);
        } catch (const DatabaseError &) {
            // SQL that cannot be wrapped is simply read whole.
            m_keysetRefused = true;
            return false;
        }
    }
    bindParameters(*m_keyset);
    std::vector<qint64> keys;
    while (m_keyset->next())
        keys.push_back(m_keyset->value(0, FieldType::Variant).toLongLong());
    m_keyset->reset();
    // With 512 keys or fewer the answer is false and loadRange reads the rows by its own
    // statement, a second exchange this once. Remembering the SQL as short spares the key query
    // next time; 513 keys make the range lazy.
    if (keys.size() <= kLazyAbove) {
        m_shortKeyset = sql;
        return false;
    }
    // These rows carry a key and no values. Code that indexes into values must go through loaded()
    // or allRows() first.
    m_rows.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_rows[i].key = keys[i];
    m_lazy = true;
    return true;
}

void Dataset::load()
{
    settleDetails();
    emit aboutToReset();
    try {
        loadRange();
    } catch (...) {
        // A range read in part is no range: nothing is shown until a read succeeds, and the
        // details no longer follow a row of it.
        forgetRange();
        emit reset();
        emit currentChanged(m_current);
        for (Dataset *detail : m_details)
            detail->dropRange();
        throw;
    }
    emit reset();
}

void Dataset::settleDetails()
{
    for (Dataset *detail : m_details) {
        if (!detail->isActive())
            continue;
        detail->settleDetails();
        detail->checkBrowseMode();
    }
}

void Dataset::forgetRange()
{
    m_rows.clear();
    m_rangeRows.clear();
    m_rangeKept = false;
    m_lazy = false;
    m_rangeHasRow = false;
    m_rangeValues.clear();
    m_current = -1;
    m_bof = m_eof = true;
}

void Dataset::dropRange()
{
    if (!isActive())
        return;
    const bool wasEditing = isEditing();
    emit aboutToReset();
    forgetRange();
    m_modified = false;
    m_saved = Row();
    m_state = State::Browse;
    emit reset();
    if (wasEditing)
        emit stateChanged();
    emit currentChanged(m_current);
    for (Dataset *detail : m_details)
        detail->dropRange();
}

void Dataset::masterChanged()
{
    if (!isActive())
        return;
    bool hasRow = false;
    const QVariantList links = masterValues(hasRow);
    // Changing other fields of the master row, or moving to a row with the same linked values,
    // costs no reading, and the detail keeps its cursor.
    if (hasRow == m_rangeHasRow && links == m_rangeValues)
        return;
    // An edit in progress is posted or cancelled while its row still exists; load() would replace
    // the rows beneath it.
    checkBrowseMode();
    load();
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyCurrent(true);
}

void Dataset::setMasterSource(DataSource *source, const QStringList &masterFields)
{
    // The link is held on both sides, m_master here and m_details there, and both must change
    // together: notifyCurrent walks the one and the destructors clear the other.
    if (m_master) {
        auto &details = m_master->m_details;
        details.erase(std::remove(details.begin(), details.end(), this), details.end());
    }
    m_masterSource = source;
    m_master = source ? &source->dataset() : nullptr;
    m_masterFields = masterFields;
    if (m_master)
        m_master->m_details.push_back(this);
    // An open detail shows its new master's range at once.
    masterChanged();
}

void Dataset::notifyCurrent(bool scrolled)
{
    emit currentChanged(m_current);
    // Details follow first, so that an after-scroll handler sees them on the new row.
    const std::vector<Dataset *> details = m_details;
    std::size_t followed = 0;
    try {
        readDetailRangesTogether();
        for (; followed < details.size(); ++followed)
            details[followed]->masterChanged();
    } catch (...) {
        // A detail that could not follow must not go on showing the previous row's details, where
        // what is typed would go to that row.
        for (std::size_t i = followed; i < details.size(); ++i)
            details[i]->dropRange();
        throw;
    }
    if (scrolled && afterScroll && isActive())
        afterScroll(*this);
}

// The details that are to read a new range ask the store for them all at once: a server then
// answers in one exchange instead of one each. A detail with an edit to post reads after it.
void Dataset::readDetailRangesTogether()
{
    std::vector<Statement *> statements;
    for (Dataset *detail : m_details) {
        if (!detail->isActive())
            continue;
        if (detail->isEditing())
            return;
        bool hasRow = false;
        const QVariantList links = detail->masterValues(hasRow);
        if (!hasRow || (detail->m_rangeHasRow && links == detail->m_rangeValues) || anyEmpty(links))
            continue;
        statements.push_back(&detail->rangeStatement(links));
    }
    if (statements.size() > 1)
        if (ServerStore *server = m_database.connection().server())
            server->runTogether(statements);
}

void Dataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    settleDetails();
    m_current = row;
    notifyCurrent(true);
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// ---- navigation ----

void Dataset::first()
{
    // The pending edit is settled before the row count is looked at, because a post can take the
    // row out of the filter. The flags are set before setCurrent, so handlers of the move already
    // see them.
    checkBrowseMode();
    m_bof = true;
    m_eof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : 0);
}

void Dataset::last()
{
    checkBrowseMode();
    m_eof = true;
    m_bof = m_rows.empty();
    setCurrent(rowCount() - 1);
}

void Dataset::next()
{
    checkBrowseMode();
    // At the last row the cursor stays and only m_eof is set: of three rows, index 2 gives 2 + 1 <
    // 3 false. A loop that runs until the end flag thus visits the last row once.
    if (m_current + 1 < rowCount()) {
        m_bof = m_eof = false;
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkBrowseMode();
    if (m_current > 0) {
        m_bof = m_eof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int row)
{
    checkBrowseMode();
    // The range is checked after the pending edit is settled, which may have shortened the rows.
    // An index outside it is ignored.
    if (row < 0 || row >= rowCount())
        return;
    m_bof = m_eof = false;
    setCurrent(row);
}

// A new row not yet posted is in m_rows but not counted: five stored rows and one being inserted
// give 6 - 1 = 5. rowCount() includes it.
int Dataset::recordCount() const { return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0); }

// Goes to the first row that matches and returns true. When none does, the cursor stays, though a
// pending edit has been posted or cancelled by then.
bool Dataset::locate(const QString &fieldName, const QVariant &value, int options)
{
    checkActive();
    checkBrowseMode();
    const Field &f = fieldByName(fieldName);
    // A whole value is brought to the field's type, so that it compares with stored ones; the
    // start of a text is taken as given.
    const QVariant wanted = (options & PartialKey) ? value : f.converted(value);
    if (f.index() == m_keyField && !(options & PartialKey)) {
        // Keys are known for every row, read or not.
        if (wanted.isNull())
            return false;
        const qint64 key = wanted.toLongLong();
        for (int i = 0; i < rowCount(); ++i) {
            if (m_rows[std::size_t(i)].key == key) {
                m_bof = m_eof = false;
                setCurrent(i);
                return true;
            }
        }
        return false;
    }
    // A search by another field needs the values of every row, so a lazy range is read to its end
    // here, block by block.
    allRows();
    for (int i = 0; i < rowCount(); ++i) {
        Row &row = m_rows[std::size_t(i)];
        if (f.isCalculated())
            ensureCalculated(row);
        if (sameLocateValue(row.values[std::size_t(f.index())], wanted, options)) {
            m_bof = m_eof = false;
            setCurrent(i);
            return true;
        }
    }
    return false;
}

QVariant Dataset::rowValue(int row, int field)
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount())
        return {};
    Row &r = loaded(row);
    if (m_fields[std::size_t(field)]->isCalculated())
        ensureCalculated(r);
    return r.values[std::size_t(field)];
}

qint64 Dataset::rowKey(int row) const { return row >= 0 && row < rowCount() ? m_rows[std::size_t(row)].key : -1; }

void Dataset::ensureCalculated(Row &row)
{
    if (row.calculated || m_calculatedDefs.isEmpty())
        return;
    // The mark is set before the handler runs: reading a calculated field inside onCalcFields
    // would otherwise start the same calculation again without end.
    row.calculated = true;
    for (int i = fieldCount() - int(m_calculatedDefs.size()); i < fieldCount(); ++i)
        row.values[std::size_t(i)] = QVariant();
    if (!onCalcFields)
        return;
    // The state and row are saved and put back, also after an error, so that a handler may cause
    // the calculation of another row within its own.
    const State saved = m_state;
    Row *savedRow = m_calcRow;
    m_state = State::CalcFields;
    m_calcRow = &row;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_calcRow = savedRow;
        throw;
    }
    m_state = saved;
    m_calcRow = savedRow;
}

// ---- filter ----

void Dataset::parseFilter()
{
    // A null expression means that all rows show, and loadKeys, applyFilter and post() test for
    // just that. Filtering switched off and a blank text both lead here.
    m_filterExpression.reset();
    if (!m_filtered || m_filterText.trimmed().isEmpty())
        return;
    m_filterExpression = FilterExpression::parse(m_filterText, [this](const QString &name) {
        const Field *f = findField(name);
        return f ? std::optional<FilterField>(FilterField{f->index(), f->type()}) : std::nullopt;
    });
}

bool Dataset::matchesFilter(Row &row)
{
    // The filter may name calculated fields, so they must be filled in before it looks. Callers
    // make sure that there is an expression.
    ensureCalculated(row);
    return m_filterExpression->matches(row.values.data());
}

void Dataset::setFilter(const QString &text)
{
    if (text == m_filterText)
        return;
    const QString previous = m_filterText;
    m_filterText = text;
    if (isActive() && m_filtered) {
        try {
            checkBrowseMode();
            parseFilter();
        } catch (...) {
            m_filterText = previous;
            parseFilter();
            throw;
        }
        refilter();
    }
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (isActive()) {
        try {
            checkBrowseMode();
            parseFilter();
        } catch (...) {
            m_filtered = !filtered;
            parseFilter();
            throw;
        }
        refilter();
    }
}

// ---- editing ----

void Dataset::checkBrowseMode()
{
    checkActive();
    if (isEditing()) {
        // Listeners get to write pending input into the row before m_modified is tested. If post()
        // throws, the error also stops the move or reload that was asked for, and the edit stays
        // open.
        emit updateRecord();
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Dataset::append() { insertRow(true); }

void Dataset::insert() { insertRow(false); }

void Dataset::insertRow(bool append)
{
    checkActive();
    if (!canModify())
        fail(QStringLiteral("набір даних лише для читання"));
    checkBrowseMode();
    settleDetails();
    if (beforeInsert)
        beforeInsert(*this);

    Row row;
    row.values.resize(m_fields.size());
    bool hasRow = false;
    const QVariantList links = masterValues(hasRow);
    const QStringList linkFields = linkFieldsForInsert();
    for (qsizetype i = 0; i < linkFields.size() && i < links.size(); ++i)
        row.values[std::size_t(fieldByName(linkFields[i]).index())] = links[i];

    const int position = append || m_current < 0 ? rowCount() : m_current;
    emit rowAboutToBeInserted(position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    emit rowInserted(position);
    m_current = position;
    m_bof = m_eof = false;
    m_state = State::Insert;
    m_modified = false;
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    // What the new-record rule wrote is a default, not the user's change.
    m_modified = false;
    emit stateChanged();
    notifyCurrent(true);
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no row to edit, a new one is begun, under the rules of insert().
    if (m_rows.empty()) {
        insert();
        return;
    }
    if (!canModify())
        fail(QStringLiteral("набір даних лише для читання"));
    // The row has gone from the store: the range is read again before the error, so that the user
    // no longer sees it.
    if (!rereadCurrent()) {
        refresh();
        fail(QStringLiteral("запис не знайдено: його видалено в іншому місці"));
    }
    // This copy serves twice: cancel() puts it back, and writeUpdate compares it with the row and
    // with the store to find what changed.
    m_saved = loaded(m_current);
    m_modified = false;
    setState(State::Edit);
}

// Another user may have changed the row since it was read: an edit starts from what is stored.
bool Dataset::rereadCurrent()
{
    // Without a key, or without SQL that can be asked by key, a single row cannot be read again;
    // the edit then starts from the values in memory.
    if (m_keyField < 0 || keysetSql().isEmpty())
        return true;
    auto stored = m_database.connection().prepare(blockSql(1));
    Row &row = m_rows[std::size_t(m_current)];
    stored->bind(QStringLiteral("k0"), row.key);
    if (!stored->next())
        return false;
    const int count = fieldCount() - int(m_calculatedDefs.size());
    row.values.resize(m_fields.size());
    bool changed = false;
    for (int f = 0; f < count; ++f) {
        QVariant value = stored->value(f, m_fields[std::size_t(f)]->type());
        if (sameValue(value, row.values[std::size_t(f)]))
            continue;
        row.values[std::size_t(f)] = std::move(value);
        changed = true;
    }
    // Controls show the row again only when it did change: one being typed into keeps its text.
    if (changed) {
        // The kept rows still hold the old values, and so do the calculated fields; both are
        // marked stale before anyone is told.
        m_rangeKept = false;
        row.calculated = false;
        emit rowChanged(m_current);
    }
    return true;
}

void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    emit updateRecord();
    try {
        checkMasterLink(m_rows[std::size_t(m_current)]);
    } catch (...) {
        // Kept, the row would be offered again at every move of the master, and refused.
        cancel();
        throw;
    }
    if (beforePost)
        beforePost(*this);
    Row &row = m_rows[std::size_t(m_current)];
    {
        // One transaction from the first check to the write: what it locks (a key, a number,
        // the stored row) stays locked for other users until the row is written.
        Savepoint step(m_database.connection());
        if (m_state == State::Insert) {
            writeNewRow(row);
        } else if (!writeUpdate(row, m_saved)) {
            step.rollback();
            cancel();
            refresh();
            throw DatabaseError(QStringLiteral("Запис змінив інший користувач. Дані перечитано."));
        }
        step.release();
    }
    m_rangeKept = false; // the kept rows no longer hold what was written

    row.calculated = false;
    row.key = m_keyField >= 0 ? row.values[std::size_t(m_keyField)].toLongLong() : -1;
    m_modified = false;
    m_saved = Row();
    m_state = State::Browse;

    if (m_filterExpression && !matchesFilter(row)) {
        const int gone = m_current;
        emit rowAboutToBeRemoved(gone);
        m_rows.erase(m_rows.begin() + gone);
        emit rowRemoved(gone);
        m_current = std::min(gone, rowCount() - 1);
    } else {
        const int to = positionAfterPost(m_current);
        if (to != m_current) {
            const int from = m_current;
            emit rowAboutToMove(from, to);
            Row moved = std::move(m_rows[std::size_t(from)]);
            m_rows.erase(m_rows.begin() + from);
            m_rows.insert(m_rows.begin() + to, std::move(moved));
            m_current = to;
            emit rowMoved(from, to);
        }
        emit rowChanged(m_current);
    }
    m_bof = m_eof = m_rows.empty();
    emit stateChanged();
    notifyCurrent(false);
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel()
{
    checkActive();
    if (m_state == State::Insert) {
        // A new row exists only in memory, so removing it from m_rows undoes it fully; the store
        // is not asked.
        const int gone = m_current;
        emit rowAboutToBeRemoved(gone);
        m_rows.erase(m_rows.begin() + gone);
        emit rowRemoved(gone);
        m_current = m_rows.empty() ? -1 : std::min(gone, rowCount() - 1);
        m_bof = m_eof = m_rows.empty();
    } else if (m_state == State::Edit) {
        m_rows[std::size_t(m_current)] = m_saved;
        emit rowChanged(m_current);
    } else {
        return;
    }
    m_saved = Row();
    m_modified = false;
    setState(State::Browse);
    notifyCurrent(true);
}

void Dataset::deleteRecord()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        fail(QStringLiteral("набір даних порожній, видаляти нічого"));
    if (!canModify())
        fail(QStringLiteral("набір даних лише для читання"));
    if (m_state == State::Edit)
        cancel();
    settleDetails();

    // The row and everything its delete rule removes with it go together or not at all.
    const int gone = m_current;
    Savepoint step(m_database.connection());
    m_rangeKept = false;
    try {
        if (beforeDelete)
            beforeDelete(*this);
        writeDeletes({&m_rows[std::size_t(gone)], 1});
        step.release();
    } catch (...) {
        step.rollback();
        rereadDetails();
        throw;
    }
    emit rowAboutToBeRemoved(gone);
    m_rows.erase(m_rows.begin() + gone);
    emit rowRemoved(gone);
    m_current = m_rows.empty() ? -1 : std::min(gone, rowCount() - 1);
    m_bof = m_eof = m_rows.empty();
    notifyCurrent(true);
    if (afterDelete)
        afterDelete(*this);
}

void Dataset::deleteAll()
{
    checkActive();
    if (m_state == State::Insert)
        cancel();
    // With delete hooks or details the rows go one by one, so that each hook runs with the cursor
    // on its row. Every row has its own step: after an error the earlier deletes remain, unless an
    // outer step is undone.
    if (beforeDelete || afterDelete || !m_details.empty()) {
        first();
        while (!m_rows.empty())
            deleteRecord();
        return;
    }
    if (m_rows.empty())
        return;
    if (!canModify())
        fail(QStringLiteral("набір даних лише для читання"));
    if (m_state == State::Edit)
        cancel();
    Savepoint step(m_database.connection());
    m_rangeKept = false;
    // The keys are known for rows whose values were not read, so a lazy range is deleted without
    // loading it.
    writeDeletes(m_rows);
    step.release();
    emit aboutToReset();
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit reset();
    notifyCurrent(true);
}

// After an undone delete, details show again what the file holds, from their first row.
void Dataset::rereadDetails()
{
    for (Dataset *detail : m_details) {
        if (!detail->isActive())
            continue;
        // The edit is dropped, not posted: its row is about to be replaced by what the store
        // holds.
        if (detail->isEditing())
            detail->cancel();
        detail->load();
        detail->m_current = detail->m_rows.empty() ? -1 : 0;
        detail->m_bof = true;
        detail->m_eof = detail->m_rows.empty();
        emit detail->currentChanged(detail->m_current);
        // This descends by itself because only currentChanged is emitted above, not notifyCurrent,
        // which would have led the next level to follow and called afterScroll.
        detail->rereadDetails();
    }
}

void Dataset::refresh()
{
    checkBrowseMode();
    // The key is noted before the rows are replaced, since the same row may stand at another index
    // afterwards.
    const qint64 key = m_current >= 0 && m_keyField >= 0 ? keyOf(m_rows[std::size_t(m_current)]) : -1;
    const int previous = m_current;
    load();
    int row = -1;
    if (key >= 0) {
        for (int i = 0; i < rowCount() && row < 0; ++i) {
            if (keyOf(m_rows[std::size_t(i)]) == key)
                row = i;
        }
    }
    // If the row is gone, the cursor keeps its position within the new count: index 7 with five
    // rows left gives min(7, 4) = 4. With no previous position it goes to the first row.
    if (row < 0)
        row = std::min(previous, rowCount() - 1);
    m_current = m_rows.empty() ? -1 : std::max(row, 0);
    m_bof = m_eof = m_rows.empty();
    notifyCurrent(true);
}

void Dataset::flush()
{
    // An edit in progress is posted first, so that it too reaches the disk.
    checkBrowseMode();
    m_database.connection().flush();
}

// Finds the first row with the key value without moving the cursor or settling an edit, so
// unposted values count as well. An empty key finds nothing. Rows of a lazy range are read as far
// as the search gets.
QVariant Dataset::lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField)
{
    checkActive();
    const Field &key = fieldByName(keyField);
    const Field &result = fieldByName(resultField);
    const QVariant wanted = key.converted(keyValue);
    for (int i = 0; i < rowCount(); ++i) {
        if (!wanted.isNull() && compareValues(rowValue(i, key.index()), wanted) == 0)
            return rowValue(i, result.index());
    }
    return {};
}

int Dataset::positionAfterPost(int row) { return row; }

// The first field that differs decides; equal in all of them gives 0. Both rows must have been
// read, for a row known only by its key has no values to index.
int Dataset::compareRows(const Row &a, const Row &b, const std::vector<int> &fields) const
{
    for (int f : fields) {
        const int c = compareValues(a.values[std::size_t(f)], b.values[std::size_t(f)]);
        if (c != 0)
            return c;
    }
    return 0;
}

// ---- writing ----

// A detail's row belongs to the master row its range was read for. When that row is no longer
// the master's current one (its range could not be read since), the row would be written among
// another master row's details, where nobody would look for it.
void Dataset::checkMasterLink(const Row &row) const
{
    const QStringList linkFields = linkFieldsForInsert();
    if (!m_master || linkFields.isEmpty())
        return;
    const QString master = m_masterSource ? m_masterSource->name() : m_master->name();
    bool hasRow = false;
    const QVariantList links = masterValues(hasRow);
    if (!hasRow)
        fail(QStringLiteral("рядок не записано: у «%1» не вибрано запису, до якого він належав би.").arg(master));
    for (qsizetype i = 0; i < linkFields.size() && i < links.size(); ++i) {
        const Field &f = fieldByName(linkFields[i]);
        if (!sameValue(row.values[std::size_t(f.index())], f.converted(links[i])))
            fail(QStringLiteral("рядок не записано: він належить не до запису, вибраного в «%1». "
                                "Виберіть потрібний запис і введіть дані ще раз.")
                     .arg(master));
    }
}

qint64 Dataset::keyOf(const Row &row) const { return row.key; }

// Both hooks run within the step that post() opened, so a number worked out in onWritingInsert and
// the row that carries it are stored or undone together.
void Dataset::writeNewRow(Row &row)
{
    if (onWritingInsert)
        onWritingInsert(*this);
    writeInsert(row);
    if (onInsertWritten)
        onInsertWritten(*this);
}

void Dataset::writeInsert(Row &row)
{
    Connection &c = m_database.connection();
    QVariant &key = row.values[std::size_t(m_keyField)];
    // A key taken ahead lets the row go without waiting for an answer; else the store gives it
    // with the insert itself, in the same exchange. Keys taken ahead follow each other only within
    // one connection: a row written under a lock (the register's next number follows the highest
    // key) takes its key under the lock, with the insert.
    if (key.isNull() && m_updateTable->storeAssignedKey && !onWritingInsert) {
        const QVariant reserved = c.server()
            ? c.server()->reserveKey(m_updateTable->name, m_fields[std::size_t(m_keyField)]->name())
            : QVariant();
        if (!reserved.isNull())
            key = m_fields[std::size_t(m_keyField)]->converted(reserved);
    }
    QStringList columns;
    QVariantList values;
    for (const auto &f : m_fields) {
        if (f->isCalculated() || !m_updateTable->field(f->name()))
            continue;
        const QVariant &v = row.values[std::size_t(f->index())];
        if (f->index() == m_keyField && v.isNull())
            continue;
        columns << QLatin1Char('"') + f->name() + QLatin1Char('"');
        values << v;
    }
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)%4")
            .arg(m_updateTable->name, columns.join(QLatin1String(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")),
                 key.isNull() ? QStringLiteral(" RETURNING \"%1\"").arg(m_fields[std::size_t(m_keyField)]->name())
                              : QString());
    auto statement = c.prepare(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        statement->bind(int(i + 1), values[i]);
    if (!key.isNull()) {
        statement->runWrite();
        return;
    }
    if (statement->next())
        key = int(statement->value(0, FieldType::Integer).toInt());
}

bool Dataset::writeUpdate(const Row &row, const Row &old)
{
    QStringList assignments;
    QStringList columns;
    std::vector<const Field *> changed;
    for (const auto &f : m_fields) {
        const std::size_t i = std::size_t(f->index());
        if (f->isCalculated() || !m_updateTable->field(f->name()))
            continue;
        // Only what changed is written: a value the program could not read stays as stored.
        if (sameValue(row.values[i], old.values[i]))
            continue;
        columns << QLatin1Char('"') + f->name() + QLatin1Char('"');
        assignments << columns.constLast() + QStringLiteral(" = ?");
        changed.push_back(f.get());
    }
    if (assignments.isEmpty())
        return true;
    Connection &c = m_database.connection();
    const QString table = m_updateTable->name;
    const QString keyColumn = m_fields[std::size_t(m_keyField)]->name();
    const QVariant key = old.values[std::size_t(m_keyField)];

    // Another user may have changed these fields since they were read: then nothing is written.
    auto stored = c.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3\" = ?%4")
                                .arg(columns.join(QLatin1String(", ")), table, keyColumn,
                                     c.server() ? c.server()->rowLockClause() : QString()));
    stored->bind(1, key);
    if (!stored->next())
        fail(QStringLiteral("запис не знайдено: його видалено або змінено в іншому місці"));
    for (std::size_t j = 0; j < changed.size(); ++j) {
        const Field &f = *changed[j];
        if (!sameValue(stored->value(int(j), f.type()), old.values[std::size_t(f.index())]))
            return false;
    }

    auto statement = c.prepare(QStringLiteral("UPDATE \"%1\" SET %2 WHERE \"%3\" = ?")
                                   .arg(table, assignments.join(QLatin1String(", ")), keyColumn));
    int position = 1;
    for (const Field *f : changed)
        statement->bind(position++, row.values[std::size_t(f->index())]);
    statement->bind(position, key);
    statement->next();
    if (c.rowsAffected() == 0)
        fail(QStringLiteral("запис не знайдено: його видалено або змінено в іншому місці"));
    return true;
}

// Many rows by their keys, up to 128 to a statement. A short list is filled up with its last key
// again, so that a handful of statement texts serve every count.
void Dataset::writeDeletes(std::span<const Row> rows)
{
    constexpr std::size_t kMostKeys = 128;
    for (std::size_t from = 0; from < rows.size(); from += kMostKeys) {
        const std::size_t count = std::min(kMostKeys, rows.size() - from);
        // The width is the next power of two, so there are eight statement texts at most, from 1
        // to 128 keys. 300 rows go as 128, 128 and 44, the last in a statement for 64.
        std::size_t width = 1;
        while (width < count)
            width *= 2;
        const QString sql = QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" IN (%3)")
                                .arg(m_updateTable->name, m_fields[std::size_t(m_keyField)]->name(),
                                     QStringList(qsizetype(width), QStringLiteral("?")).join(QLatin1String(", ")));
        auto statement = m_database.connection().prepare(sql);
        // Five keys in a statement for eight bind the fifth in places 5 to 8; naming a key again
        // in the IN list deletes nothing more.
        for (std::size_t i = 0; i < width; ++i)
            statement->bind(int(i + 1), keyOf(rows[from + std::min(i, count - 1)]));
        statement->runWrite();
    }
}

} // namespace platform
