/*
 * Holds the template being designed and turns each editing operation into a step of the undo
 * stack. Public operations work out indexes and geometry from the current page, then hand edit() a
 * function that changes a copy of the template. edit() pushes a SnapshotCommand, and the push
 * itself calls redo(), so restore() puts the new template in place and emits the signals; undo
 * comes back by the same path with the older snapshot. Apart from reset(), restore() is the only
 * place that replaces m_report. Selections are plain band and object indexes of the current page,
 * so they are checked again whenever the template is replaced.
 */
#include "platform/report/designer/DesignDocument.h"

#include "platform/report/TemplateFile.h"

#include <QUndoCommand>

namespace platform::report::design {

// One step of the history: the whole template before and after.
class SnapshotCommand : public QUndoCommand
{
public:
    // Takes the templates and selections by value, because pushing the command runs restore(),
    // which overwrites the document members they were copied from. The page is the one current at
    // the time of the edit, so undo and redo return to it even if the user has since gone to
    // another.
    SnapshotCommand(DesignDocument &doc, const QString &text, ReportTemplate before, ReportTemplate after,
                    QList<ItemRef> selBefore, QList<ItemRef> selAfter, int merge)
        : QUndoCommand(text)
        , m_doc(doc)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_selBefore(std::move(selBefore))
        , m_selAfter(std::move(selAfter))
        , m_page(doc.pageIndex())
        , m_merge(merge)
    {}

    void undo() override { m_doc.restore(m_before, m_page, m_selBefore); }
    void redo() override { m_doc.restore(m_after, m_page, m_selAfter); }
    int id() const override { return m_merge; }
    // QUndoStack asks this only when both ids are equal and not -1, after the newer command's
    // redo() has run. Joining keeps m_before and takes over the newer m_after, so one undo goes
    // back to the state before the first of the joined edits. A different text or page, or a
    // selection changed in between, starts a new step.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const SnapshotCommand *>(other);
        if (o->text() != text() || o->m_page != m_page || o->m_selBefore != m_selAfter)
            return false;
        m_after = o->m_after;
        m_selAfter = o->m_selAfter;
        return true;
    }

private:
    DesignDocument &m_doc;
    ReportTemplate m_before, m_after;
    QList<ItemRef> m_selBefore, m_selAfter;
    int m_page;
    int m_merge;
};

namespace {

// Where a band kind sits among the page's bands: titles and headers first, footers last.
int rank(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return 0;
    case BandKind::PageHeader: return 1;
    case BandKind::ColumnHeader: return 2;
    case BandKind::ReportSummary: return 8;
    case BandKind::PageFooter: return 9;
    default: return 5;
    }
}

double defaultBandHeight(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary: return 20;
    case BandKind::MasterData:
    case BandKind::DetailData: return 6;
    default: return 10;
    }
}

const char *objectPrefix(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return "Memo";
    case ObjectKind::Line: return "Line";
    case ObjectKind::Rect: return "Shape";
    case ObjectKind::Picture: return "Picture";
    }
    return "Object";
}

// A band grows to hold its objects moved or grown past its bottom; the bands below it, laid
// one after another, go down with it.
void holdObjects(ReportBand &band)
{
    // A line may have a negative height, rising from its top, so its lowest point is the larger of
    // top and top + height: top 5 with height -3 needs 5, not 2. The band only grows: at height
    // 10, an object with top 8 and height 6 makes it 14, and moving that object up again leaves it
    // 14.
    for (const ReportObject &o : band.objects)
        band.height = std::max(band.height, std::max(o.top, o.top + o.height));
}

} // namespace

DesignDocument::DesignDocument(QObject *parent)
    : QObject(parent)
{
    // The stack calls undo() or redo(), and so restore(), before it moves its own index, so a
    // listener asking isModified() during that changed() still gets the old answer. This second
    // signal comes after the clean state has flipped.
    connect(&m_undo, &QUndoStack::cleanChanged, this, &DesignDocument::changed);
}

void DesignDocument::reset(ReportTemplate report, const QString &fileName)
{
    // page() indexes the list unchecked, so there must be at least one page at all times.
    if (report.pages.isEmpty())
        report.pages << ReportPage(); // "Page1", A4 portrait, margins 10 mm
    // The new template, page and selection are in place before the stack is cleared, because
    // clearing a modified stack emits cleanChanged, which reaches listeners as changed().
    m_report = std::move(report);
    m_fileName = fileName;
    m_page = 0;
    m_selection.clear();
    m_undo.clear();
    m_undo.setClean();
    emit pageChanged();
    emit changed();
    emit selectionChanged();
}

void DesignDocument::markSaved(const QString &fileName)
{
    m_fileName = fileName;
    m_undo.setClean();
    // Needed even if the stack was clean already: then setClean() emits nothing, but the file name
    // may be new.
    emit changed();
}

// An index out of range or equal to the current one is ignored. The selection is dropped because
// its indexes belong to the page being left. Turning the page is not an undo step.
void DesignDocument::setPageIndex(int index)
{
    if (index < 0 || index >= m_report.pages.size() || index == m_page)
        return;
    m_page = index;
    m_selection.clear();
    emit pageChanged();
    emit selectionChanged();
    emit changed();
}

// Gives nullptr for an index outside the current page, so callers use it as the range check too.
// The pointer goes into m_report and must not be kept across an edit.
const ReportBand *DesignDocument::band(int index) const
{
    return index >= 0 && index < page().bands.size() ? &page().bands[index] : nullptr;
}

// A reference to a band as a whole, with object -1, gives nullptr as well.
const ReportObject *DesignDocument::object(const ItemRef &ref) const
{
    const ReportBand *b = band(ref.band);
    return b && ref.object >= 0 && ref.object < b->objects.size() ? &b->objects[ref.object] : nullptr;
}

QRectF DesignDocument::objectSheetRect(const ItemRef &ref) const
{
    const ReportObject *o = object(ref);
    if (!o)
        return {};
    // layoutBands() is indexed by band number here and elsewhere, so it has to return one place
    // per band in the order of the page.
    return design::objectRect(layoutBands(page())[ref.band], *o);
}

// Selected bands are left out, so moving, resizing, aligning and raising ignore them. The order is
// that of the selection.
QList<QPair<int, int>> DesignDocument::selectedObjects() const
{
    QList<QPair<int, int>> out;
    for (const ItemRef &r : m_selection)
        if (!r.isBand())
            out << qMakePair(r.band, r.object);
    return out;
}

// Drops references to what is not on the current page, and repeats, keeping the order. Removal
// relies on there being no repeats: the same index removed twice would take the neighbour as well.
QList<ItemRef> DesignDocument::validSelection(const QList<ItemRef> &items) const
{
    QList<ItemRef> out;
    for (const ItemRef &r : items)
        if ((r.isBand() ? band(r.band) != nullptr : object(r) != nullptr) && !out.contains(r))
            out << r;
    return out;
}

void DesignDocument::select(const QList<ItemRef> &items)
{
    const QList<ItemRef> valid = validSelection(items);
    if (valid == m_selection)
        return;
    m_selection = valid;
    emit selectionChanged();
}

void DesignDocument::selectAll()
{
    QList<ItemRef> all;
    const int only = m_selection.isEmpty() ? -1 : m_selection.front().band;
    for (int b = 0; b < page().bands.size(); ++b)
        if (only < 0 || b == only)
            for (int o = 0; o < page().bands[b].objects.size(); ++o)
                all << ItemRef{b, o};
    select(all);
}

// The order matters: the page index is clamped against the new template, and the selection is
// checked against the new page. Both closing signals go out even if the selection is equal, since
// the same indexes may now stand for different objects.
void DesignDocument::restore(const ReportTemplate &report, int page, const QList<ItemRef> &selection)
{
    m_report = report;
    const bool pageMoved = page != m_page;
    m_page = std::clamp(page, 0, int(m_report.pages.size()) - 1);
    m_selection = validSelection(selection);
    if (pageMoved)
        emit pageChanged();
    emit changed();
    emit selectionChanged();
}

void DesignDocument::edit(const QString &text, const std::function<void(ReportTemplate &)> &change, int merge)
{
    edit(text, change, m_selection, merge);
}

void DesignDocument::edit(const QString &text, const std::function<void(ReportTemplate &)> &change,
                          const QList<ItemRef> &selectionAfter, int merge)
{
    // The change works on a copy, so an exception thrown from it leaves the document and the
    // history as they were.
    ReportTemplate after = m_report;
    change(after);
    // The stack owns the command and calls its redo() inside push(), so the change is already in
    // m_report when edit() returns. There is no comparison of before and after; callers that want
    // no empty steps check first.
    m_undo.push(new SnapshotCommand(*this, text, m_report, std::move(after), m_selection, selectionAfter, merge));
}

void DesignDocument::editObject(const ItemRef &ref, const QString &text,
                                const std::function<void(ReportObject &)> &change, int merge)
{
    if (!object(ref))
        return;
    const int p = m_page;
    edit(
        text, [&](ReportTemplate &t) { change(t.pages[p].bands[ref.band].objects[ref.object]); }, merge);
}

void DesignDocument::editBand(int index, const QString &text, const std::function<void(ReportBand &)> &change,
                              int merge)
{
    if (!band(index))
        return;
    const int p = m_page;
    edit(
        text, [&](ReportTemplate &t) { change(t.pages[p].bands[index]); }, merge);
}

void DesignDocument::editPage(const QString &text, const std::function<void(ReportPage &)> &change)
{
    const int p = m_page;
    edit(text, [&](ReportTemplate &t) { change(t.pages[p]); });
}

int DesignDocument::addBand(BandKind kind)
{
    const QList<ReportBand> &bands = page().bands;
    int at = int(bands.size());
    const int own = rank(kind);
    const int selected = m_selection.isEmpty() ? -1 : m_selection.front().band;
    // With a body band selected, a new body band goes next to it: a group header in front,
    // anything else behind. Example: page header, master data, detail data, page footer, with the
    // master band at 1 selected. A new master band starts at 2, passes the detail band and stops
    // at the page footer, so it goes in at 3. A new detail band does not pass anything and goes in
    // at 2.
    if (own == 5 && selected >= 0 && rank(bands[selected].kind) == 5) {
        at = kind == BandKind::GroupHeader ? selected : selected + 1;
        // A data band's details, group footers and footer stay with it.
        if (kind != BandKind::GroupHeader)
            while (at < bands.size() && kind != BandKind::DetailData && rank(bands[at].kind) == 5
                   && bands[at].kind != BandKind::MasterData && bands[at].kind != BandKind::GroupHeader)
                ++at;
    } else {
        // Otherwise the band goes before the first one of higher rank, thus behind its equals, or
        // at the end if there is none. With ranks 0, 5, 9, a column header of rank 2 goes in at 1,
        // and a second page footer at 3.
        for (int i = 0; i < bands.size(); ++i)
            if (rank(bands[i].kind) > own) {
                at = i;
                break;
            }
    }
    ReportBand band;
    band.kind = kind;
    band.name = uniqueBandName(kind);
    band.height = defaultBandHeight(kind);
    const int p = m_page;
    edit(QStringLiteral("Додати смугу"), [&](ReportTemplate &t) { t.pages[p].bands.insert(at, band); },
         {ItemRef{at, -1}});
    return at;
}

// Does nothing if either the band or its destination is outside the page, so a step past the first
// or last band is harmless. The selection follows the band to its new index.
void DesignDocument::moveBand(int index, int step)
{
    const int to = index + step;
    if (!band(index) || !band(to))
        return;
    const int p = m_page;
    edit(QStringLiteral("Перемістити смугу"), [&](ReportTemplate &t) { t.pages[p].bands.move(index, to); },
         {ItemRef{to, -1}});
}

ItemRef DesignDocument::addObject(int bandIndex, ObjectKind kind, const QRectF &rect, const QString &text)
{
    if (!band(bandIndex))
        return {};
    ReportObject o;
    o.kind = kind;
    o.name = uniqueObjectName(kind);
    o.left = rect.left();
    o.top = rect.top();
    o.width = rect.width();
    // A line keeps its height as drawn, since 0 is a level line and a negative one rises; other
    // kinds get at least the minimum size.
    o.height = kind == ObjectKind::Line ? rect.height() : std::max(rect.height(), kMinObjectSize);
    o.text = text;
    // The object is appended, so the count before the edit is its index afterwards.
    const ItemRef ref{bandIndex, int(page().bands[bandIndex].objects.size())};
    const int p = m_page;
    edit(QStringLiteral("Додати об'єкт"), [&](ReportTemplate &t) { t.pages[p].bands[bandIndex].objects << o; }, {ref});
    return ref;
}

ItemRef DesignDocument::addField(QPointF sheetPoint, const QString &dataset, const QString &field, double grid)
{
    const int b = bandAt(page(), sheetPoint);
    if (b < 0)
        return {};
    const BandPlace place = layoutBands(page())[b];
    // The field is at most 40 wide and 6 high, less in a smaller band. In a band 190 wide, a drop
    // at 170 from its left edge is pulled back to 150, so that the 40 still fit.
    const double width = std::min(40.0, place.area.width());
    const double height = std::min(6.0, std::max(place.area.height(), kMinObjectSize));
    const double left = std::clamp(snap(sheetPoint.x() - place.area.left(), grid), 0.0, place.area.width() - width);
    // The inner max keeps the upper bound of the clamp from going below 0 when the band is lower
    // than the minimum object size; std::clamp needs its bounds in order.
    const double top =
        std::clamp(snap(sheetPoint.y() - place.area.top(), grid), 0.0, std::max(0.0, place.area.height() - height));
    // A variable Total becomes [Total], and field Sum of dataset Orders becomes [<Orders."Sum">].
    // Passing both names to one arg() call keeps a percent sign and digit in the first from being
    // taken for a placeholder.
    const QString text =
        dataset.isEmpty() ? QStringLiteral("[%1]").arg(field) : QStringLiteral("[<%1.\"%2\">]").arg(dataset, field);
    ReportObject o;
    o.name = uniqueObjectName(ObjectKind::Text);
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.text = text;
    const ItemRef ref{b, int(page().bands[b].objects.size())};
    const int p = m_page;
    edit(QStringLiteral("Додати поле"),
         [&](ReportTemplate &t) {
             t.pages[p].bands[b].objects << o;
             // Dataset names are compared without regard to case, so a second field of the same
             // dataset adds no entry. Being in the same step, undo takes back the object and the
             // entry together.
             if (!dataset.isEmpty() && !t.datasets.contains(dataset, Qt::CaseInsensitive))
                 t.datasets << dataset;
         },
         {ref});
    return ref;
}

void DesignDocument::moveSelection(QPointF delta)
{
    const QList<QPair<int, int>> objects = selectedObjects();
    if (objects.isEmpty() || delta.isNull())
        return;
    const int p = m_page;
    edit(QStringLiteral("Перемістити"), [&](ReportTemplate &t) {
        for (const auto &[b, o] : objects) {
            ReportObject &obj = t.pages[p].bands[b].objects[o];
            // Each object stops at the left and top edge of its band by itself: at left 3, a move
            // by -5 ends at 0. A selection pushed against an edge may therefore lose its spacing.
            obj.left = std::max(0.0, obj.left + delta.x());
            obj.top = std::max(0.0, obj.top + delta.y());
            holdObjects(t.pages[p].bands[b]);
        }
    });
}

void DesignDocument::resizeSelection(QPointF delta)
{
    const QList<QPair<int, int>> objects = selectedObjects();
    if (objects.isEmpty() || delta.isNull())
        return;
    const int p = m_page;
    edit(QStringLiteral("Змінити розмір"), [&](ReportTemplate &t) {
        for (const auto &[b, o] : objects) {
            ReportObject &obj = t.pages[p].bands[b].objects[o];
            obj.width = std::max(kMinObjectSize, obj.width + delta.x());
            // A line whose height would come out negative keeps the height it has. One rising by 5
            // (height -5) stays so when dragged by 1, and becomes level when dragged by 5.
            if (obj.kind != ObjectKind::Line || obj.height + delta.y() >= 0)
                obj.height = std::max(obj.kind == ObjectKind::Line ? 0.0 : kMinObjectSize, obj.height + delta.y());
            holdObjects(t.pages[p].bands[b]);
        }
    });
}

void DesignDocument::dragSelection(QPointF delta)
{
    const QList<QPair<int, int>> objects = selectedObjects();
    if (objects.isEmpty() || delta.isNull())
        return;
    const QList<BandPlace> places = layoutBands(page());
    // Where each object lands: its band by the new top left corner, else its own band.
    struct Landing
    {
        // Band indexes of origin and destination, and the object's index in the origin band.
        int from, object, to;
        QPointF topLeft; // relative to the band it lands in
    };
    QList<Landing> landings;
    bool crossing = false;
    for (const auto &[b, o] : objects) {
        const QRectF moved = objectSheetRect(ItemRef{b, o}).translated(delta);
        int to = bandAt(page(), moved.topLeft());
        // A corner dropped outside all bands leaves the object in its own band.
        if (to < 0)
            to = b;
        crossing = crossing || to != b;
        landings << Landing{b, o, to, moved.topLeft() - places[to].area.topLeft()};
    }
    // With no change of band a plain move is enough, and it keeps the objects' places in the
    // painting order; the path below takes them out and appends them again.
    if (!crossing) {
        moveSelection(delta);
        return;
    }
    // Removing from the end keeps the indexes of the rest; new objects go after the old ones.
    std::sort(landings.begin(), landings.end(), [](const Landing &a, const Landing &b) {
        return a.from != b.from ? a.from > b.from : a.object > b.object;
    });
    // Works out where the objects will end up before the edit runs, as edit() needs the selection
    // beforehand. With 3 objects in one band and 2 in another, dragging one across leaves 2 and 2,
    // so it becomes index 2 of its new band. Objects that stay in their band are counted out and
    // in again too.
    QList<int> counts;
    for (const ReportBand &band : page().bands)
        counts << int(band.objects.size());
    for (const Landing &l : landings)
        --counts[l.from];
    QList<ItemRef> selectionAfter;
    QList<QPair<int, ReportObject>> moved;
    // Walking the sorted list backwards restores the original order, so the dragged objects keep
    // their painting order among themselves. The edit must append them in exactly this order for
    // the selection to fit.
    for (auto it = landings.rbegin(); it != landings.rend(); ++it) {
        ReportObject o = page().bands[it->from].objects[it->object];
        o.left = std::max(0.0, it->topLeft.x());
        o.top = std::max(0.0, it->topLeft.y());
        selectionAfter << ItemRef{it->to, counts[it->to]++};
        moved << qMakePair(it->to, o);
    }
    const int p = m_page;
    edit(
        QStringLiteral("Перемістити"),
        [&](ReportTemplate &t) {
            QList<ReportBand> &bands = t.pages[p].bands;
            for (const Landing &l : landings)
                bands[l.from].objects.removeAt(l.object);
            for (const auto &[to, o] : moved) {
                bands[to].objects << o;
                holdObjects(bands[to]);
            }
        },
        selectionAfter);
}

void DesignDocument::setObjectSheetRect(const ItemRef &ref, const QRectF &sheetRect)
{
    if (!object(ref))
        return;
    const BandPlace place = layoutBands(page())[ref.band];
    const int p = m_page;
    edit(QStringLiteral("Змінити розмір"), [&](ReportTemplate &t) {
        ReportBand &band = t.pages[p].bands[ref.band];
        ReportObject &o = band.objects[ref.object];
        // Sheet coordinates become band coordinates by taking off the band's corner: in a band
        // starting at 40, a sheet top of 47.5 is stored as 7.5.
        o.left = sheetRect.left() - place.area.left();
        o.top = sheetRect.top() - place.area.top();
        o.width = sheetRect.width();
        o.height = sheetRect.height();
        holdObjects(band);
    });
}

void DesignDocument::setBandHeight(int index, double height)
{
    editBand(index, QStringLiteral("Висота смуги"), [&](ReportBand &b) { b.height = std::max(0.0, height); });
}

void DesignDocument::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    QList<ItemRef> items = m_selection;
    // Highest indexes first, so that each removal leaves the remaining references right. Within a
    // band its objects come before the band itself, whose object index is -1.
    std::sort(items.begin(), items.end(), [](const ItemRef &a, const ItemRef &b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    const int p = m_page;
    edit(QStringLiteral("Видалити"),
         [&](ReportTemplate &t) {
             QList<ReportBand> &bands = t.pages[p].bands;
             for (const ItemRef &r : items) {
                 // Objects of a band that is itself selected are skipped, since they go with the
                 // band.
                 if (r.isBand())
                     bands.removeAt(r.band);
                 else if (!items.contains(ItemRef{r.band, -1}))
                     bands[r.band].objects.removeAt(r.object);
             }
         },
         {});
}

void DesignDocument::alignSelection(Alignment how)
{
    const QList<QPair<int, int>> objects = selectedObjects();
    if (objects.size() < 2)
        return;
    // Alignment is done in sheet coordinates, so objects of different bands can be lined up. The
    // results are matched by position, so aligned() must keep the order of its input.
    QList<QRectF> rects;
    for (const auto &[b, o] : objects)
        rects << objectSheetRect(ItemRef{b, o});
    const QList<QRectF> out = aligned(rects, how);
    const QList<BandPlace> places = layoutBands(page());
    const int p = m_page;
    edit(QStringLiteral("Вирівняти"), [&](ReportTemplate &t) {
        for (int i = 0; i < objects.size(); ++i) {
            ReportObject &obj = t.pages[p].bands[objects[i].first].objects[objects[i].second];
            const QRectF &area = places[objects[i].first].area;
            obj.left = out[i].left() - area.left();
            // An object does not leave its band upwards: in a band starting at 60, an aligned
            // sheet top of 45 would be -15 and becomes 0.
            obj.top = std::max(0.0, out[i].top() - area.top());
            obj.width = out[i].width();
            obj.height = out[i].height();
        }
    });
}

void DesignDocument::raiseSelection(bool toFront)
{
    const QList<QPair<int, int>> objects = selectedObjects();
    if (objects.isEmpty())
        return;
    QList<ItemRef> after;
    const int p = m_page;
    // The result is built before the edit, because the new selection depends on it. List order is
    // painting order: of A, B, C, D with B and C chosen, bringing to front gives A, D, B, C and
    // selects 2 and 3. Chosen and remaining objects each keep their own order.
    ReportTemplate next = m_report;
    QList<ReportBand> &bands = next.pages[p].bands;
    for (int b = 0; b < bands.size(); ++b) {
        QList<ReportObject> chosen, rest;
        for (int o = 0; o < bands[b].objects.size(); ++o)
            (objects.contains(qMakePair(b, o)) ? chosen : rest) << bands[b].objects[o];
        if (chosen.isEmpty())
            continue;
        bands[b].objects = toFront ? rest + chosen : chosen + rest;
        const int first = toFront ? int(rest.size()) : 0;
        for (int i = 0; i < chosen.size(); ++i)
            after << ItemRef{b, first + i};
    }
    edit(
        toFront ? QStringLiteral("На передній план") : QStringLiteral("На задній план"),
        [&](ReportTemplate &t) { t = next; }, after);
}

void DesignDocument::setScript(const QString &script)
{
    // An unchanged text adds no step. Successive changes share MergeScript and can melt into one,
    // which undoes to the script before the first of them.
    if (script == m_report.script)
        return;
    edit(
        QStringLiteral("Змінити сценарій"), [&](ReportTemplate &t) { t.script = script; }, MergeScript);
}

QByteArray DesignDocument::copySelection() const
{
    ReportTemplate clip;
    clip.engineVersion.clear();
    ReportPage page;
    ReportBand band;
    // The band is only a wrapper that makes the clip a valid template; paste() takes the objects
    // out of whatever bands it finds and ignores their kind.
    band.kind = BandKind::MasterData;
    for (const auto &[b, o] : selectedObjects())
        band.objects << *object(ItemRef{b, o});
    // With nothing selected but bands, the result is empty, which paste() refuses.
    if (band.objects.isEmpty())
        return {};
    page.bands << band;
    clip.pages << page;
    return serializeTemplate(clip);
}

bool DesignDocument::paste(const QByteArray &data)
{
    if (data.isEmpty() || page().bands.isEmpty())
        return false;
    QList<ReportObject> objects;
    // The clipboard may hold anything, so XML that does not parse as a template is answered with
    // false and the document stays untouched.
    try {
        const ReportTemplate clip = parseTemplate(data);
        for (const ReportPage &p : clip.pages)
            for (const ReportBand &b : p.bands)
                objects << b.objects;
    } catch (const TemplateError &) {
        return false;
    }
    if (objects.isEmpty())
        return false;
    const int target = m_selection.isEmpty() ? 0 : m_selection.front().band;
    const QList<ReportObject> &existing = page().bands[target].objects;
    // One pasted object at the same corner as one in the target band is enough to shift them all,
    // which keeps their spacing. The + 1 is there because qFuzzyCompare is relative and useless
    // near 0, a common coordinate.
    const bool covers = std::any_of(objects.begin(), objects.end(), [&](const ReportObject &o) {
        return std::any_of(existing.begin(), existing.end(), [&](const ReportObject &e) {
            return qFuzzyCompare(e.left + 1, o.left + 1) && qFuzzyCompare(e.top + 1, o.top + 1);
        });
    });
    QList<ItemRef> pasted;
    QStringList taken;
    for (const ReportBand &b : page().bands)
        for (const ReportObject &o : b.objects)
            taken << o.name;
    for (ReportObject &o : objects) {
        if (covers) {
            o.left += 2;
            o.top += 2;
        }
        int n = 1;
        const QString prefix = QLatin1String(objectPrefix(o.kind));
        while (taken.contains(prefix + QString::number(n), Qt::CaseInsensitive))
            ++n;
        o.name = prefix + QString::number(n);
        taken << o.name;
        // The pasted objects go behind the existing ones: with 4 in the band, the first becomes
        // index 4 and the next 5.
        pasted << ItemRef{target, int(existing.size() + pasted.size())};
    }
    const int p = m_page;
    edit(
        QStringLiteral("Вставити"), [&](ReportTemplate &t) { t.pages[p].bands[target].objects << objects; }, pasted);
    return true;
}

// Finds the lowest free number over all pages, ignoring case, so gaps are filled: with Memo1 and
// Memo3 in use, the next is Memo2.
QString DesignDocument::uniqueObjectName(ObjectKind kind) const
{
    const QString prefix = QLatin1String(objectPrefix(kind));
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const ReportPage &p : m_report.pages)
            for (const ReportBand &b : p.bands)
                for (const ReportObject &o : b.objects)
                    used = used || o.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

// Same search over the bands of all pages. The prefix comes from kBandKindNames by the numeric
// value of the kind, so that table must follow the order of the enum.
QString DesignDocument::uniqueBandName(BandKind kind) const
{
    const QString prefix = QLatin1String(kBandKindNames[int(kind)]);
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        bool used = false;
        for (const ReportPage &p : m_report.pages)
            for (const ReportBand &b : p.bands)
                used = used || b.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

// The titles are picked by the numeric value of the kind, so a kind added to or moved within
// BandKind needs the same change here; otherwise captions shift or the index runs past the table.
QString DesignDocument::bandKindTitle(BandKind kind)
{
    // ORDER BANDKIND
    static const char *const titles[] = {
        "Заголовок звіту", "Заголовок сторінки", "Заголовок колонок", "Дані (головні)", "Дані (підлеглі)",
        "Заголовок групи", "Підсумок групи",     "Підвал даних",      "Підсумок звіту", "Підвал сторінки",
    };
    return QString::fromUtf8(titles[int(kind)]);
}

bool DesignDocument::isDataBand(BandKind kind) { return kind == BandKind::MasterData || kind == BandKind::DetailData; }

} // namespace platform::report::design
