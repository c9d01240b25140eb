#pragma once

// Which estimates' sums no longer follow their value lines: the lines changed (a calculation, a
// value typed, a section deleted) after the sums were last written, which the template's script
// does at print. The sums stay exactly as written; the register and the card show them greyed.
// Kept in the table StaleSum beside the fourteen, which changes none of them: the store's
// triggers mark an estimate whenever one of its value lines changes and unmark it when its
// Sum_Full or Sum_Real changes, whoever does either.

#include "platform/db/ChangeMark.h"

#include <QSet>
#include <QStringList>

namespace platform {
class Connection;
}

platform::ChangeMark staleSumMark();

// What the register and the card say of a marked sum.
inline constexpr char kStaleSumHint[] = "Суму не перераховано після зміни — надрукуйте кошторис";

// How many estimates' marks are read with one question at most.
inline constexpr int kMarksReadTogether = 128;
// Those of the estimates that are marked now.
QSet<qint64> markedAmong(platform::Connection &c, const QList<qint64> &ids);
// The estimate's sums were written, perhaps with the values they had: the mark comes off. An
// estimate not marked is left alone, so that a reader's print that writes nothing anew writes
// nothing at all.
void sumsWritten(platform::Connection &c, int idCost);
// The copy `to` of the estimate `from` is marked as its original is.
void markAsOriginal(platform::Connection &c, int from, int to);
// Every estimate's sums count as written: an import's come as the previous program left them.
void allSumsWritten(platform::Connection &c);

// The estimate's value lines, whole, and whether its sum is marked, as an operation on it finds
// them.
struct EstimateLines
{
    QStringList lines;
    bool marked = false;
};
EstimateLines linesOf(platform::Connection &c, int idCost);
// After the operation: lines written anew just as they were (a calculation with nothing new to
// it) leave the mark as it was.
void settleMark(platform::Connection &c, int idCost, const EstimateLines &before);
