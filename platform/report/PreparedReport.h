#pragma once

// A prepared report: pages of placed items, everything evaluated. Screen, printer and PDF
// paint these same pages. Positions are millimetres from the paper's top left corner.

#include "platform/report/ReportTemplate.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace platform::report {

struct PreparedItem
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;
    QString fontFamily;
    double fontSize = 13;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align;
    bool wordWrap = true;
    int borders = NoBorder;
    QByteArray picture;
};

struct PreparedPage
{
    double width = 210, height = 297;
    std::vector<PreparedItem> items;
};

struct PreparedReport
{
    std::vector<PreparedPage> pages;

    // Every text of a page, top to bottom, for find and for tests.
    QStringList texts(int page) const;
};

} // namespace platform::report
