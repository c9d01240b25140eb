#include "platform/report/PageRenderer.h"

#include "platform/Errors.h"
#include "platform/report/PictureImage.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportFont.h"
#include "platform/system/WholeFileWrite.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace platform::report {

namespace {

QRectF pixels(const QRectF &mm)
{
    return QRectF(mm.x() * kPixelsPerMm, mm.y() * kPixelsPerMm, mm.width() * kPixelsPerMm, mm.height() * kPixelsPerMm);
}

// Setting a font is dear on a PDF writer, and neighbouring texts mostly share one.
void useFont(QPainter &painter, const PreparedItem &item)
{
    // Sizes are compared as whole pixels of at least 1, as QFont holds them: 13.4 counts as 13.
    const QFont &current = painter.font();
    if (current.family() == item.fontFamily && current.pixelSize() == qMax(1, qRound(item.fontSize))
        && current.bold() == item.bold && current.italic() == item.italic)
        return;
    painter.setFont(reportFont(item.fontFamily, item.fontSize, item.bold, item.italic));
}

void paintItem(QPainter &painter, const PreparedItem &item)
{
    const QRectF r = pixels(item.rect);
    switch (item.kind) {
    case ObjectKind::Line: painter.drawLine(r.topLeft(), r.bottomRight()); return;
    case ObjectKind::Rect: painter.drawRect(r); return;
    case ObjectKind::Picture: {
        if (const QImage image = pictureImage(item.picture); !image.isNull())
            painter.drawImage(r, image);
        return;
    }
    case ObjectKind::Text: break;
    }
    const std::pair<int, QLineF> sides[] = {
        {LeftBorder, QLineF(r.topLeft(), r.bottomLeft())},
        {TopBorder, QLineF(r.topLeft(), r.topRight())},
        {RightBorder, QLineF(r.topRight(), r.bottomRight())},
        {BottomBorder, QLineF(r.bottomLeft(), r.bottomRight())},
    };
    // A full frame is one rectangle: a quarter of the drawing a PDF page stream has to hold.
    if (item.borders == (LeftBorder | TopBorder | RightBorder | BottomBorder))
        painter.drawRect(r);
    else
        for (const auto &[flag, line] : sides)
            if (item.borders & flag)
                painter.drawLine(line);
    useFont(painter, item);
    painter.drawText(r.adjusted(kTextPadding, kTextPadding, -kTextPadding, -kTextPadding),
                     int(item.align) | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
}

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page)
{
    // Square ends and mitred corners are how a PDF strokes by itself: Qt's PDF engine then
    // writes a frame as one "re S" instead of the outline of a bevelled stroke, 18 points.
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    for (const PreparedItem &item : page.items)
        paintItem(painter, item);
}

bool paintReport(QPagedPaintDevice &device, const PreparedReport &report, PageFit fit)
{
    if (report.pages.empty())
        return true;
    const auto size = [](const PreparedPage &p) { return QPageSize(QSizeF(p.width, p.height), QPageSize::Millimeter); };
    if (fit == PageFit::AsPrepared) {
        device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        device.setPageSize(size(report.pages.front()));
    }
    QPainter painter(&device);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages[i];
        if (i > 0) {
            if (fit == PageFit::AsPrepared)
                device.setPageSize(size(page));
            device.newPage();
        }
        painter.save();
        double scale = 1;
        if (fit == PageFit::DevicePage) {
            // The paper and margins chosen in page setup: the page shrinks to fit, never grows.
            const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
            scale = std::min({1.0, area.width() / (page.width * kPixelsPerMm * device.logicalDpiX() / 96.0),
                              area.height() / (page.height * kPixelsPerMm * device.logicalDpiY() / 96.0)});
        }
        painter.scale(scale * device.logicalDpiX() / 96.0, scale * device.logicalDpiY() / 96.0);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

// The document goes straight into a temporary file that takes the name only when whole: a
// full disk or a closed folder then leaves no file that looks written but that no reader opens.
void writePdf(const PreparedReport &report, const QString &path)
{
    const QString why = writeWholeFile(path, [&](QIODevice &file) {
        bool painted = false;
        {
            QPdfWriter writer(&file);
            writer.setResolution(300);
            writer.setCreator(QStringLiteral("Варнела"));
            if (report.pages.empty())
                painted = QPainter(&writer).end(); // an empty report is still a readable PDF of one blank page
            else
                painted = paintReport(writer, report, PageFit::AsPrepared);
        }
        return painted ? QString() : QStringLiteral("сторінки не вдалося намалювати");
    });
    if (!why.isEmpty())
        throw Error(QStringLiteral("Файл «%1» не записано: %2").arg(QDir::toNativeSeparators(path), why));
}

} // namespace platform::report
