#pragma once

// The template being designed, with its undo history and the selection. Every change is one
// step of the undo stack (a snapshot of the template before and after: the template's lists
// share their data, so a snapshot is cheap), and the selection comes back with it. No
// widgets: tests and the design surface share it.

#include "platform/report/ReportTemplate.h"
#include "platform/report/designer/DesignGeometry.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

namespace platform::report::design {

// A band (object -1) or an object of a band of the current page.
struct ItemRef
{
    int band = -1;
    int object = -1;
    bool isBand() const { return band >= 0 && object < 0; }
    bool operator==(const ItemRef &) const = default;
};

// Edits that follow each other with the same id melt into one undo step (typing a text).
enum MergeId { NoMerge = -1, MergeScript = 1, MergeProperty = 2 };

class DesignDocument : public QObject
{
    Q_OBJECT

public:
    explicit DesignDocument(QObject *parent = nullptr);

    // Starts designing: a report without pages gets one page, "Page1". The history is
    // emptied and the document counts as saved.
    void reset(ReportTemplate report, const QString &fileName);

    const ReportTemplate &report() const { return m_report; }
    const QString &fileName() const { return m_fileName; }
    bool isModified() const { return !m_undo.isClean(); }
    // After a successful save, under the name saved to.
    void markSaved(const QString &fileName);
    QUndoStack &undoStack() { return m_undo; }

    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    const ReportPage &page() const { return m_report.pages[m_page]; }
    const ReportBand *band(int index) const;
    const ReportObject *object(const ItemRef &ref) const;
    QRectF objectSheetRect(const ItemRef &ref) const; // on the design sheet

    const QList<ItemRef> &selection() const { return m_selection; }
    QList<QPair<int, int>> selectedObjects() const;
    void select(const QList<ItemRef> &items);
    void selectAll(); // every object of the selected band, or of the page

    // One undo step that changes the template (and the selection afterwards, when given).
    void edit(const QString &text, const std::function<void(ReportTemplate &)> &change, int merge = NoMerge);
    void edit(const QString &text, const std::function<void(ReportTemplate &)> &change,
              const QList<ItemRef> &selectionAfter, int merge = NoMerge);
    void editObject(const ItemRef &ref, const QString &text, const std::function<void(ReportObject &)> &change,
                    int merge = NoMerge);
    void editBand(int band, const QString &text, const std::function<void(ReportBand &)> &change, int merge = NoMerge);
    void editPage(const QString &text, const std::function<void(ReportPage &)> &change);

    // Bands go where the engine reads them: titles and headers first, footers last, data
    // bands after the selected band. Returns the new band's index.
    int addBand(BandKind kind);
    void moveBand(int band, int step); // -1 up, +1 down
    ItemRef addObject(int band, ObjectKind kind, const QRectF &rect, const QString &text = {});
    // A text object showing a dataset's field, at a point of the sheet; the dataset joins the
    // template's list. Variables come with an empty dataset. Returns the object, or an
    // invalid ref when the point is outside every band.
    ItemRef addField(QPointF sheetPoint, const QString &dataset, const QString &field, double grid = 0);
    // Moving or growing objects past the bottom of their band grows the band with them, in the
    // same undo step, so that what is below goes down and nothing is covered.
    void moveSelection(QPointF delta);
    void resizeSelection(QPointF delta);
    // Moves the selected objects by delta on the sheet; those whose new top left corner lies in
    // another band go over into it. One undo step.
    void dragSelection(QPointF delta);
    void setObjectSheetRect(const ItemRef &ref, const QRectF &sheetRect);
    void setBandHeight(int band, double height);
    void deleteSelection();
    void alignSelection(Alignment how);
    // The selected objects painted last (on top) or first, within their bands.
    void raiseSelection(bool toFront);
    void setScript(const QString &script);

    // The selected objects as XML; paste puts copies into the band (of the selection),
    // shifted when they would cover their originals, and selects them.
    QByteArray copySelection() const;
    bool paste(const QByteArray &data);
    static QString mimeType() { return QStringLiteral("application/x-varnela-report-objects"); }

    QString uniqueObjectName(ObjectKind kind) const;
    QString uniqueBandName(BandKind kind) const;

    static QString bandKindTitle(BandKind kind); // Ukrainian, for menus and captions
    static bool isDataBand(BandKind kind);

signals:
    void changed();
    void selectionChanged();
    void pageChanged();

private:
    friend class SnapshotCommand;
    void restore(const ReportTemplate &report, int page, const QList<ItemRef> &selection);
    QList<ItemRef> validSelection(const QList<ItemRef> &items) const;

    ReportTemplate m_report;
    QString m_fileName;
    int m_page = 0;
    QList<ItemRef> m_selection;
    QUndoStack m_undo;
};

} // namespace platform::report::design
