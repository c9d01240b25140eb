#pragma once

// The one painter of prepared pages: the preview, the printer and the PDF file all call it,
// so that they show the same thing. The painter's unit is a pixel at 96 dots per inch.

class QPainter;
class QPagedPaintDevice;
class QString;

namespace platform::report {

struct PreparedPage;
struct PreparedReport;

void paintPage(QPainter &painter, const PreparedPage &page);

enum class PageFit {
    AsPrepared, // each sheet sized as its page was prepared, no margins (PDF)
    DevicePage, // the device's paper and margins as set up by the user (printer)
};

// Every page on a printer or PDF writer; false when the device did not take them all.
bool paintReport(QPagedPaintDevice &device, const PreparedReport &report, PageFit fit);

// Throws Error when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &path);

} // namespace platform::report
