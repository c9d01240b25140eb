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

// Every page on a printer or PDF writer, each page sized as prepared.
void paintReport(QPagedPaintDevice &device, const PreparedReport &report);

// Throws Error when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &path);

} // namespace platform::report
