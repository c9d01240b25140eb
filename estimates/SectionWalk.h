#pragma once

// A walk over the sections of the current estimate that leaves the selected section, and the
// subsection query and its ranges when it points them at each section's collection row, as it
// found them.

#include <QString>
#include <QVariant>

#include <functional>

class TDM4;

class SectionWalk
{
public:
    enum class SubsectionQuery { Untouched, PointedAtEachRow };

    SectionWalk(TDM4 &dm, SubsectionQuery query);
    // After an error the walk still puts back what it moved, as far as the store lets it.
    ~SectionWalk();
    SectionWalk(const SectionWalk &) = delete;
    SectionWalk &operator=(const SectionWalk &) = delete;

    // Calls `visit` with TbCostLnk on each section in Number order, then puts back what the
    // walk moved. Errors of the store pass to the caller after the putting back.
    void run(const std::function<void()> &visit);

    // When the walk points the subsection query at each section's collection row, the query
    // shows the current section's, and its details that row's parameters, rate rows and notes.
    // Positions TbService on the section's collection. False when either is gone.
    bool showCollectionRow();

private:
    void followSections();
    void putBack();

    TDM4 &m_dm;
    SubsectionQuery m_query;
    QVariant m_selectedKey;
    QString m_savedSql;
    QVariant m_savedParam;
    bool m_pending = false;
};
