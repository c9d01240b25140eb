#pragma once

// A cursor over rows of the store: the rows of its current range are cached in memory and
// one of them is current. Tables and queries differ only in where the rows come from.
//
// Move semantics follow the desktop database engines the program's rules were written
// for: first() raises the beginning flag and last() the end flag; next() past the last
// row and prior() before the first only raise the flag; on an empty set both are raised.
// Navigating away from an edit posts it when something was changed, else cancels it.

#include "platform/db/Field.h"
#include "platform/db/FieldType.h"
#include "platform/db/FilterExpression.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class Database;
class DataSource;
class Statement;

// A row of a large range may hold only its key until something reads it.
struct Row
{
    std::vector<QVariant> values; // one per field, calculated fields last; empty until read
    qint64 key = -1;              // the update table's key, when the dataset has one
    bool calculated = false;

    bool loaded() const { return !values.empty(); }
};

class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert, CalcFields };
    using Handler = std::function<void(Dataset &)>;

    Dataset(Database &database, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    const QString &name() const { return m_name; }
    Database &database() const { return m_database; }

    // Fields. They exist once the dataset has been opened (tables: from construction).
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const { return *m_fields[std::size_t(index)]; }
    Field *findField(const QString &name) const;   // without regard to letter case
    Field &fieldByName(const QString &name) const; // throws DatabaseError
    // Keeps only these of the store's columns, in this order. Before the first open.
    void setFieldNames(const QStringList &names);
    // A field filled by the calculate event, never stored.
    void addCalculatedField(const QString &name, FieldType type);
    // Kept by field name, so they hold for fields that a query builds anew on open.
    void setDisplayFormat(const QString &fieldName, const QString &format);
    void setReadOnlyField(const QString &fieldName, bool readOnly = true);

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }
    bool canModify() const;

    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Rows of the range that are in the store (an unposted new row does not count).
    int recordCount() const;
    bool isEmpty() const { return m_rows.empty(); }
    // The current row's position, -1 when there is none.
    int recNo() const { return m_current; }
    // Makes the row at that position current, as a grid does.
    void moveTo(int row);

    void append();
    void insert();
    void edit(); // on an empty set, an insert
    void post();
    void cancel();
    void deleteRecord();
    // Deletes every row shown, as deleteRecord() would one after another. Rows that no delete
    // handler or detail has to see go a few statements at a time.
    void deleteAll();
    // Posts a changed edit, cancels an unchanged one.
    void checkBrowseMode();
    // Throws DatabaseError when the dataset is closed.
    void checkActive() const;

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    // The first row whose field equals the value becomes current; false leaves it as it is.
    bool locate(const QString &fieldName, const QVariant &value, int options = CaseInsensitive);

    // The value of `resultField` in the first row whose `keyField` equals the value, without
    // moving the cursor; null when there is none.
    QVariant lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField);

    // Re-reads the range, keeping the current row where it still exists.
    void refresh();
    // Ends a pending edit as a move would; then everything posted is in the database file.
    void flush();

    // The filter hides rows that do not meet it while filtering is on.
    // Throws DatabaseError naming the text when it does not parse.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // Follow the current row of a master: tables by their first index fields, queries by the
    // parameters named like the master fields. An open dataset reads its new range at once.
    // A detail's pending edit is written before its master moves; a detail whose range could not
    // be read shows no rows, nor do its own details, until a read succeeds; and a row is written
    // through a detail only while its link fields are the master's current row's.
    void setMasterSource(DataSource *source, const QStringList &masterFields);
    DataSource *masterSource() const { return m_masterSource; }

    // For grids: every cached row, an unposted new row included.
    int rowCount() const { return int(m_rows.size()); }
    QVariant rowValue(int row, int field);
    // The update table's key of a cached row, without reading a row not read yet; -1 when it has
    // none (a new row not posted, a dataset without a key).
    qint64 rowKey(int row) const;

    Handler beforeInsert;
    Handler onNewRecord;
    Handler beforePost;
    // Takes what must be unique among users (a key, a number) just before a new row is written,
    // inside the row's own transaction, so that what it locks stays locked until the row is in.
    Handler onWritingInsert;
    // Writes what belongs with a new row in the row's own transaction: an error undoes both.
    Handler onInsertWritten;
    Handler afterPost;
    Handler beforeDelete;
    Handler afterDelete;
    Handler onCalcFields;
    Handler afterScroll;

    // The row that field access reads and writes; null when there is none.
    Row *activeRow();
    // The table that posts write into; null for a read-only query.
    const TableDef *updateTable() const { return m_updateTable; }

signals:
    // Bound controls write what is typed into them: a post or a move is about to happen.
    void updateRecord();
    void stateChanged();
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowAboutToMove(int from, int to);
    void rowMoved(int from, int to);
    void rowChanged(int row);
    void currentChanged(int row);

protected:
    struct Column
    {
        int column;
        int field;
    };

    // Builds the fields (tables have them from their declaration) and prepares what the
    // range is read with.
    virtual void prepareOpen() = 0;
    // Runs the range's statement with `links` (the master's values, empty when there is no
    // master) and returns it ready to step.
    virtual Statement &rangeStatement(const QVariantList &links) = 0;
    // The position where a posted row belongs; tables keep their index order.
    virtual int positionAfterPost(int row);
    // A range without a master may be read key first, its rows fetched as they are needed:
    // the keys in order, and the rows whose keys are :k0 ... :k<count-1>, with the stored
    // fields as columns in field order. Empty: the range is read whole.
    virtual QString keysetSql() const { return {}; }
    virtual QString blockSql(int count) const
    {
        Q_UNUSED(count);
        return {};
    }
    virtual void bindParameters(Statement &statement) { Q_UNUSED(statement); }
    // Link fields filled into a new row from the master's values.
    virtual QStringList linkFieldsForInsert() const { return {}; }
    virtual void discardPrepared() {}

    // Builds one Field per declaration and one per calculated field.
    void setFields(const QList<FieldDef> &defs);
    void setUpdateTable(const TableDef *table, bool writable);
    void setColumns(std::vector<Column> columns) { m_columns = std::move(columns); }
    const QStringList &fieldNames() const { return m_fieldNames; }
    const QStringList &masterFields() const { return m_masterFields; }
    int compareRows(const Row &a, const Row &b, const std::vector<int> &fields) const;
    // Every row of the range, all of them read from the store.
    const std::vector<Row> &allRows();
    [[noreturn]] void fail(const QString &message) const;

private:
    friend class Field;
    friend class DataSource;

    void load();
    void loadRange();
    void applyFilter();
    void refilter();
    bool loadKeys();
    void discardStatements();
    Row &loaded(int row);
    void loadBlock(int row);
    QVariantList masterValues(bool &hasRow) const;
    void masterChanged();
    // Pending edits of the details (and theirs) are written while the master still stands on
    // their row.
    void settleDetails();
    // No rows, no current row, no range read.
    void forgetRange();
    // Shows no rows until the next successful read, nor do its details: what it showed belongs
    // to a master row that is no longer current.
    void dropRange();
    // Throws, writing nothing, when the row is not linked to the master's current row.
    void checkMasterLink(const Row &row) const;
    void rereadDetails();
    void readDetailRangesTogether();
    void setCurrent(int row);
    void notifyCurrent(bool scrolled);
    void setState(State state);
    void insertRow(bool append);
    void ensureCalculated(Row &row);
    bool matchesFilter(Row &row);
    void parseFilter();
    qint64 keyOf(const Row &row) const;
    void writeNewRow(Row &row);
    void writeInsert(Row &row);
    // Reads the current row again from the store; false when it is no longer there.
    bool rereadCurrent();
    // False, writing nothing, when another user changed a field to write since it was read.
    bool writeUpdate(const Row &row, const Row &old);
    void writeDeletes(std::span<const Row> rows);

    Database &m_database;
    QString m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    QStringList m_fieldNames;
    QList<FieldDef> m_calculatedDefs;
    QHash<QString, QString> m_displayFormats; // by lower-case field name
    QSet<QString> m_readOnlyFields;
    std::vector<Column> m_columns;
    const TableDef *m_updateTable = nullptr;
    bool m_writable = false;
    int m_keyField = -1;

    State m_state = State::Inactive;
    std::vector<Row> m_rows;
    std::vector<Row> m_rangeRows; // the whole range, kept while the filter may change
    bool m_rangeKept = false;
    bool m_lazy = false;
    bool m_keysetRefused = false;
    QString m_shortKeyset; // the keyset SQL whose range was short when last read
    std::unique_ptr<Statement> m_keyset;
    std::unique_ptr<Statement> m_block;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_modified = false;
    Row m_saved; // the row as it was before edit()
    Row *m_calcRow = nullptr;

    QString m_filterText;
    bool m_filtered = false;
    std::optional<FilterExpression> m_filterExpression;

    DataSource *m_masterSource = nullptr;
    Dataset *m_master = nullptr; // the source's dataset, kept apart: sources may go first
    QStringList m_masterFields;
    QVariantList m_rangeValues;
    bool m_rangeHasRow = false;
    std::vector<Dataset *> m_details;
};

} // namespace platform
