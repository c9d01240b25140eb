#pragma once

// One prepared page: its placed items, everything evaluated. Positions are millimetres from
// the paper's top left corner.

#include "platform/report/ReportTemplate.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace platform::report {

// Where a page header's or footer's text stands: a spreadsheet prints those in its own margins.
enum class PageMargin { None, Header, Footer };

struct PreparedItem
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;
    QString fontFamily;
    double fontSize = 13;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    int borders = NoBorder;
    QByteArray picture;
    // When the text is one number alone: the pattern it was written by ("#,##0.00", empty for
    // the plain form), so that a spreadsheet gets the number back.
    std::optional<QString> numberPattern;
    PageMargin margin = PageMargin::None;
    // A page header's or footer's text, the page's number and the count of pages written as a
    // spreadsheet's header writes them ("&P", "&N"), every other "&" doubled.
    QString marginText;

    friend bool operator==(const PreparedItem &, const PreparedItem &) = default;

    // An item that looks as the object does, placed at `rect`; its text is the caller's.
    static PreparedItem lookOf(const ReportObject &object, const QRectF &rect)
    {
        PreparedItem item;
        item.kind = object.kind;
        item.rect = rect;
        item.fontFamily = object.fontFamily;
        item.fontSize = object.fontSize;
        item.bold = object.bold;
        item.italic = object.italic;
        item.align = object.align;
        item.wordWrap = object.wordWrap;
        item.borders = object.borders;
        item.picture = object.picture;
        return item;
    }
};

// A text as a spreadsheet's header or footer prints it: "&" starts the codes there.
inline QString marginLiteral(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

struct PreparedPage
{
    double width = 210, height = 297;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    std::vector<PreparedItem> items;

    friend bool operator==(const PreparedPage &, const PreparedPage &) = default;
};

} // namespace platform::report
