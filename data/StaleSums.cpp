/*
 * Defines what the store watches to mark an estimate's sums as stale, and reads, clears and copies
 * those marks. A row in StaleSum is itself the mark, so marking means inserting the estimate's key
 * and unmarking means deleting it. An operation that rewrites value lines calls linesOf before its
 * first write and hands the result to settleMark after its last one.
 */
#include "data/StaleSums.h"

#include "platform/db/Connection.h"

platform::ChangeMark staleSumMark()
{
    // The statements below spell out StaleSum, ID_Cost and the line tables themselves, so a name
    // changed here has to be changed there too.
    return {QStringLiteral("StaleSum"),
            QStringLiteral("Cost"),
            QStringLiteral("ID_Cost"),
            QStringLiteral("CostLnk"),
            QStringLiteral("ID_CostLnk"),
            QStringLiteral("CostValue"),
            {QStringLiteral("Sum_Full"), QStringLiteral("Sum_Real")}};
}

QSet<qint64> markedAmong(platform::Connection &c, const QList<qint64> &ids)
{
    // Longer lists are for the caller to split: only kMarksReadTogether keys are bound.
    Q_ASSERT(ids.size() <= kMarksReadTogether);
    // Besides saving a query, this guards ids.first() below, which needs an element.
    if (ids.isEmpty())
        return {};
    // Always as many places, so that the store prepares the question once.
    auto read = c.prepare(QStringLiteral("SELECT ID_Cost FROM StaleSum WHERE ID_Cost IN (%1)")
                              .arg(QStringList(kMarksReadTogether, QStringLiteral("?")).join(QLatin1Char(','))));
    // Spare places repeat the first key, which changes nothing in an IN list: for ids 7 and 9,
    // places 1 and 2 get 7 and 9 and the other 126 get 7.
    for (int i = 0; i < kMarksReadTogether; ++i)
        read->bind(i + 1, ids.value(i, ids.first()));
    QSet<qint64> marked;
    while (read->next())
        marked.insert(read->value(0, platform::FieldType::Integer).toLongLong());
    return marked;
}

void sumsWritten(platform::Connection &c, int idCost)
{
    // A reader, who may print what the template would write as it stands, may not delete.
    auto marked = c.prepare(QStringLiteral("SELECT 1 FROM StaleSum WHERE ID_Cost = ?"));
    marked->bind(1, idCost);
    if (!marked->next())
        return;
    auto clear = c.prepare(QStringLiteral("DELETE FROM StaleSum WHERE ID_Cost = ?"));
    clear->bind(1, idCost);
    clear->runWrite();
}

void markAsOriginal(platform::Connection &c, int from, int to)
{
    // Clearing first drops a mark the triggers may have set while the copy's lines were written,
    // and avoids a second row for the same key. The two estimates must differ, or the mark would
    // be gone before it is read.
    sumsWritten(c, to);
    // The SELECT gives the copy's key once for the original's mark row, and no row at all when the
    // original is unmarked.
    auto mark = c.prepare(QStringLiteral("INSERT INTO StaleSum (ID_Cost) SELECT ? FROM StaleSum WHERE ID_Cost = ?"));
    mark->bind(1, to);
    mark->bind(2, from);
    mark->runWrite();
}

void allSumsWritten(platform::Connection &c) { c.execute(QStringLiteral("DELETE FROM StaleSum")); }

EstimateLines linesOf(platform::Connection &c, int idCost)
{
    using platform::FieldType;
    // Matched by position with the fourteen columns selected below; a column added to one must be
    // added to the other. The line's own key, ID_CostValue, is left out because lines written anew
    // get new keys and would never compare equal.
    const FieldType types[] = {FieldType::Integer, FieldType::Integer, FieldType::Integer, FieldType::Integer,
                               FieldType::Integer, FieldType::Text,    FieldType::Float,   FieldType::Float,
                               FieldType::Float,   FieldType::Float,   FieldType::Text,    FieldType::Float,
                               FieldType::Float,   FieldType::Float};
    auto read = c.prepare(QStringLiteral(
        "SELECT v.ID_CostLnk, v.ID_TypeValue, v.ID_TypeCalc, v.ID_ServiceTbl, v.ID_TypeParameter, v.Name, v.A, v.B, "
        "v.DaysA, v.DaysB, v.Formula, v.Kof, v.ParamA, v.ParamB FROM CostValue v JOIN CostLnk l "
        "ON l.ID_CostLnk = v.ID_CostLnk WHERE l.ID_Cost = ?"));
    read->bind(1, idCost);
    EstimateLines found;
    while (read->next()) {
        QStringList line;
        for (int column = 0; column < int(std::size(types)); ++column) {
            const QVariant value = read->value(column, types[column]);
            // NULL gets a text of its own, so that a value turning from NULL to empty counts as a
            // change.
            line << (value.isNull() ? QStringLiteral("\\N") : value.toString());
        }
        // The separator keeps neighbouring fields apart: "1","23" and "12","3" would otherwise
        // join into the same line.
        found.lines << line.join(QLatin1Char('\x1f'));
    }
    // Written anew, the lines come back in another order of keys.
    found.lines.sort();
    auto mark = c.prepare(QStringLiteral("SELECT 1 FROM StaleSum WHERE ID_Cost = ?"));
    mark->bind(1, idCost);
    found.marked = mark->next();
    return found;
}

void settleMark(platform::Connection &c, int idCost, const EstimateLines &before)
{
    // An estimate marked beforehand stays marked, even if its lines are unchanged. One that was
    // unmarked loses the mark the triggers set during the rewriting only if its lines compare
    // equal; otherwise that mark stands.
    if (!before.marked && linesOf(c, idCost).lines == before.lines)
        sumsWritten(c, idCost);
}
