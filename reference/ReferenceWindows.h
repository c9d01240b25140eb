#pragma once

#include <QString>

#include <memory>

class QWidget;
class TDM4;
class TListService;
class TListServiceLst;
class TListServiceLnk;
class TListSrvTable;
class TListSrvCat;
class TListSrvParam;
class TListSrvNote;
class TListTypeParameter;
class TListTemplate;
class TListTemplateLst;

// The one instance of each list window, made on first use and kept as long as the main
// window that owns this; each list keeps its own card the same way.
class ReferenceWindows
{
public:
    ReferenceWindows(TDM4 &dm, QString helpFile, QWidget *parent);
    ~ReferenceWindows();

    TDM4 &dm() const { return m_dm; }
    const QString &helpFile() const { return m_helpFile; }

    TListService &listService();
    TListServiceLst &listServiceLst();
    TListServiceLnk &listServiceLnk();
    TListSrvTable &listSrvTable();
    TListSrvCat &listSrvCat();
    TListSrvParam &listSrvParam();
    TListSrvNote &listSrvNote();
    TListTypeParameter &listTypeParameter();
    TListTemplate &listTemplate();
    TListTemplateLst &listTemplateLst();

private:
    template <class T>
    T &window(std::unique_ptr<T> &slot);

    TDM4 &m_dm;
    QString m_helpFile;
    QWidget *m_parent;
    std::unique_ptr<TListService> m_listService;
    std::unique_ptr<TListServiceLst> m_listServiceLst;
    std::unique_ptr<TListServiceLnk> m_listServiceLnk;
    std::unique_ptr<TListSrvTable> m_listSrvTable;
    std::unique_ptr<TListSrvCat> m_listSrvCat;
    std::unique_ptr<TListSrvParam> m_listSrvParam;
    std::unique_ptr<TListSrvNote> m_listSrvNote;
    std::unique_ptr<TListTypeParameter> m_listTypeParameter;
    std::unique_ptr<TListTemplate> m_listTemplate;
    std::unique_ptr<TListTemplateLst> m_listTemplateLst;
};
