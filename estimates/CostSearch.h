#pragma once

// Finding estimates by a fragment of their number or of their customer's name, and stepping
// the register from one match to the next. The matches are a list of their own: the register
// is never filtered or re-sorted by a search.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class TDM4;

class CostSearch
{
public:
    enum class By { Number, Customer };

    explicit CostSearch(TDM4 &dm);

    // Replaces the matches with those of the fragment (blanks trimmed; "%" and "_" keep their
    // pattern meaning, everything else matches itself) and shows the first.
    void find(By by, const QString &fragment);
    // Moves the register to the current match, then makes the following one current, from
    // the last back to the first. Nothing happens before a search or without a match.
    void showNext();
    bool isOpen() const { return QbSelect.isActive(); }

    platform::Query QbSelect;
    platform::DataSource DbSelect;

private:
    TDM4 &m_dm;
};
