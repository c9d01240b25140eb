#include "estimates/SectionWalk.h"

#include "data/Data4.h"
#include "platform/Errors.h"
#include "platform/db/Connection.h"

namespace {

const QString kParam = QStringLiteral("idServiceList");
const QString kSectionKey = QStringLiteral("ID_CostLnk");
const QString kRowKey = QStringLiteral("ID_ServiceList");

} // namespace

SectionWalk::SectionWalk(TDM4 &dm, SubsectionQuery query)
    : m_dm(dm)
    , m_query(query)
{
    if (m_dm.TbCostLnk.activeRow())
        m_selectedKey = m_dm.TbCostLnk.fieldByName(kSectionKey).value();
    if (m_query == SubsectionQuery::PointedAtEachRow) {
        m_savedSql = m_dm.TbServiceLnk.sql();
        m_savedParam = m_dm.TbServiceLnk.paramValue(kParam);
    }
}

SectionWalk::~SectionWalk()
{
    if (!m_pending)
        return;
    try {
        putBack();
    } catch (const platform::Error &) {
        // The error already on its way to the user is the one worth reporting.
    }
}

void SectionWalk::run(const std::function<void()> &visit)
{
    // One commit for the whole walk rather than one per row: a calculation writes hundreds
    // of lines, and each commit waits for the disk. After an error the rows written before
    // it are committed all the same, as they would have been one by one.
    platform::inOneStep(m_dm.database().connection(), [&] {
        m_pending = true;
        if (m_query == SubsectionQuery::PointedAtEachRow)
            followSections();
        platform::Dataset &sections = m_dm.TbCostLnk;
        for (sections.first(); !sections.eof(); sections.next())
            visit();
    });
    m_pending = false;
    putBack();
}

// The collection row and its ranges follow the section by its ID_ServiceList, so that each
// move to a section reads everything the section needs at once: on a server, one exchange.
void SectionWalk::followSections()
{
    platform::Query &rows = m_dm.TbServiceLnk;
    rows.setSql(QStringLiteral("Select * From ServiceList Where ID_ServiceList=:ID_ServiceList"));
    m_dm.followCollectionRow(m_dm.DbCostLnk);
    rows.setMasterSource(&m_dm.DbCostLnk, {kRowKey});
    rows.open();
}

bool SectionWalk::showCollectionRow()
{
    const bool collection = m_dm.TbService.locate(QStringLiteral("ID_Service"),
                                                  m_dm.TbCostLnk.fieldByName(QStringLiteral("ID_Service")).value());
    return collection && !m_dm.TbServiceLnk.isEmpty();
}

void SectionWalk::putBack()
{
    if (m_query == SubsectionQuery::PointedAtEachRow) {
        // Closed first, the query's ranges show nothing until it opens again, and then read
        // together.
        platform::Query &rows = m_dm.TbServiceLnk;
        rows.setSql(m_savedSql);
        rows.setMasterSource(nullptr, {});
        m_dm.followCollectionRow(m_dm.DbServiceLnk);
        if (rows.paramNames().contains(kParam, Qt::CaseInsensitive))
            rows.setParamValue(kParam, m_savedParam);
        rows.open();
    }
    platform::Dataset &sections = m_dm.TbCostLnk;
    if (!m_selectedKey.isNull() && sections.fieldByName(kSectionKey).value() != m_selectedKey)
        sections.locate(kSectionKey, m_selectedKey);
}
