/*
 * Creates the reference list windows on demand and hands out references to them. Each accessor
 * passes its own slot to window(), which fills an empty slot once and afterwards returns the same
 * object. Every list is given this object, and through it can reach the data module and the other
 * lists.
 */
#include "reference/ReferenceWindows.h"

#include "reference/LstService.h"
#include "reference/LstServiceLnk.h"
#include "reference/LstServiceLst.h"
#include "reference/LstSrvCat.h"
#include "reference/LstSrvNote.h"
#include "reference/LstSrvParam.h"
#include "reference/LstSrvTable.h"
#include "reference/LstTemplate.h"
#include "reference/LstTemplateLst.h"
#include "reference/LstTypeParameter.h"

ReferenceWindows::ReferenceWindows(TDM4 &dm, QString helpFile, QWidget *parent)
    : m_dm(dm)
    , m_helpFile(std::move(helpFile))
    , m_parent(parent)
{}

// Defined here, where the list classes are complete, because unique_ptr must know a type fully to
// delete it.
ReferenceWindows::~ReferenceWindows() = default;

template <class T>
T &ReferenceWindows::window(std::unique_ptr<T> &slot)
{
    // If T's constructor throws, the slot stays empty and the next call tries again.
    if (!slot)
        slot = std::make_unique<T>(*this, m_parent);
    return *slot;
}

TListService &ReferenceWindows::listService() { return window(m_listService); }
TListServiceLst &ReferenceWindows::listServiceLst() { return window(m_listServiceLst); }
TListServiceLnk &ReferenceWindows::listServiceLnk() { return window(m_listServiceLnk); }
TListSrvTable &ReferenceWindows::listSrvTable() { return window(m_listSrvTable); }
TListSrvCat &ReferenceWindows::listSrvCat() { return window(m_listSrvCat); }
TListSrvParam &ReferenceWindows::listSrvParam() { return window(m_listSrvParam); }
TListSrvNote &ReferenceWindows::listSrvNote() { return window(m_listSrvNote); }
TListTypeParameter &ReferenceWindows::listTypeParameter() { return window(m_listTypeParameter); }
TListTemplate &ReferenceWindows::listTemplate() { return window(m_listTemplate); }
TListTemplateLst &ReferenceWindows::listTemplateLst() { return window(m_listTemplateLst); }
