#pragma once

// The record rules: what every insert, post and delete through the data module's datasets does
// besides writing the row, whichever window or operation causes it. They act on the datasets
// only through what TDM4 offers to everyone; the data module knows nothing of them but that it
// installs them when it is made.

#include <QString>

class QDate;
class TDM4;

namespace platform {
class Dataset;
}

class RecordRules
{
public:
    // Installs the rules on the datasets of `dm`; they live as long as the datasets hold them.
    static void install(TDM4 &dm);

    // The number a new estimate made today is given: the one of the estimate created last,
    // counted on.
    static QString proposedCostNumber(TDM4 &dm, const QDate &today);

private:
    explicit RecordRules(TDM4 &dm)
        : m_dm(dm)
    {}

    void assignNextKey(platform::Dataset &dataset, const char *table, const char *keyField);
    void recordKeyGiven(platform::Dataset &dataset);
    void retakeKey(platform::Dataset &dataset);

    // The rules, named by dataset and event.
    void TbServiceNewRecord(platform::Dataset &);
    void TbCostWritingInsert(platform::Dataset &);
    void TbServiceLstNewRecord(platform::Dataset &);
    void TbServiceLnkNewRecord(platform::Dataset &);
    void TbSrvTableBeforeInsert(platform::Dataset &);
    void TbSrvTableNewRecord(platform::Dataset &);
    void TbSrvParamNewRecord(platform::Dataset &);
    void TbSrvNoteNewRecord(platform::Dataset &);
    void TbSrvCatNewRecord(platform::Dataset &);
    void TbTypeParameterNewRecord(platform::Dataset &);
    void TbListServiceNewRecord(platform::Dataset &);
    void TbListServiceBeforePost(platform::Dataset &);
    void TbListServiceLnkNewRecord(platform::Dataset &);
    void TbListServiceLnkBeforePost(platform::Dataset &);
    void TbCostNewRecord(platform::Dataset &);
    void TbCostCalcFields(platform::Dataset &);
    void TbCostLnkBeforeInsert(platform::Dataset &);
    void TbCostLnkNewRecord(platform::Dataset &);
    void TbCostBeforeDelete(platform::Dataset &);
    void TbCostLnkBeforeDelete(platform::Dataset &);
    void TbListServiceBeforeDelete(platform::Dataset &);
    void TbServiceLnkBeforeDelete(platform::Dataset &);

    TDM4 &m_dm;
    // The number that the next rate row or estimate section gets: a before-insert rule sets it,
    // the new-record rule of the same insert writes it.
    int NextNumber = 0;
    QString m_proposedNumber; // offered to the estimate being added
};
