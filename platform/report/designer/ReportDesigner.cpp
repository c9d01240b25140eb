/*
 * Runs the modal window in which a report template is designed. Commands act on a working copy
 * held by the document m_doc; its change signals then bring the title, the command states, the
 * script text and the page list up to date, so a command needs to refresh little by itself.
 * Widgets are built first, then the signals are connected, then the first fill is done by hand.
 * The Report passed in receives the design when a file has been written, and for the length of a
 * preview. Closing goes through reject(), which asks about changes before it lets the window go.
 */
#include "platform/report/designer/ReportDesigner.h"

#include "platform/report/EngineSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/designer/DataTree.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/FunctionList.h"
#include "platform/report/designer/PageSettingsDialog.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/Ruler.h"
#include "platform/report/designer/ScriptCheck.h"
#include "platform/report/designer/ScriptEditor.h"
#include "platform/report/designer/VariablesDialog.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <tuple>

namespace platform::report::design {

namespace {

// The engine's own settings store, which the preview shares.
EngineSettings designerSettings() { return EngineSettings(QStringLiteral("Designer")); }

// The enum value is the index into kBandKindNames, so both must keep the same order. The result
// for the data band is "band.MasterData", which the toolbar lists literally; renaming that entry
// means changing the toolbar too.
QString bandCommand(BandKind kind) { return QStringLiteral("band.") + QLatin1String(kBandKindNames[int(kind)]); }

QStringList bandCommands()
{
    QStringList names;
    // Walks the name table rather than the enum, so a kind added to both gets its command and its
    // place in the band submenu without further edits.
    for (int k = 0; k < int(std::size(kBandKindNames)); ++k)
        names << bandCommand(BandKind(k));
    return names;
}

// The grid steps offered, in millimetres; a new sheet has 1 mm.
constexpr double kGridSteps[] = {0.5, 1.0, 2.5, 5.0};

// A plain %1 formats the number in the C locale and drops trailing zeros, so the names are
// "grid.0.5", "grid.1", "grid.2.5" and "grid.5" whatever language the user runs. The visible text
// is formatted separately with QLocale.
QString gridStepCommand(double step) { return QStringLiteral("grid.%1").arg(step); }

QStringList gridStepCommands()
{
    QStringList names;
    for (double step : kGridSteps)
        names << gridStepCommand(step);
    return names;
}

} // namespace

// The order matters. The document is loaded and the commands declared before menus, toolbar and
// script tab place them by name; buildPanes() creates m_data, m_properties and m_surface, which
// the later steps use.
ReportDesigner::ReportDesigner(Report &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
{
    setObjectName(QStringLiteral("reportDesigner"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_doc.reset(report.reportTemplate(), report.fileName());
    for (const auto &commands : {fileCommands(), editCommands(), insertCommands(), arrangeCommands(), viewCommands()})
        m_commands.declare(commands);
    // The grid steps are grouped as alternatives here, after declare(), because the group refers
    // to commands by name.
    m_commands.makeChoice(gridStepCommands());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    layout->setMenuBar(buildMenus());
    layout->addWidget(buildToolBar());
    layout->addWidget(buildPanes(), 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    m_data->fill(report, m_doc.report());
    m_properties->setDatasetNames(report.datasetNames());
    connectPanes();
    connectDocument();

    // The document was loaded before its signals were connected, so nothing has announced the
    // first state. These four calls do once what the changed handler does after each edit.
    syncScript();
    fillPages();
    updateTitle();
    updateActions();
    // Comes last because it sets the zoom on the surface and places the rulers, which must exist
    // by then.
    restoreSettings();
}

// Members are destroyed after this body but before the base class deletes the child widgets.
// QUndoStack clears itself on destruction and can signal while doing so, which would run slots on
// a designer already half taken down.
ReportDesigner::~ReportDesigner()
{
    // The document outlives the widgets' connections: its history signals as it goes.
    QObject::disconnect(&m_doc.undoStack(), nullptr, nullptr, nullptr);
    // With null for signal, receiver and slot this cuts every connection from the document,
    // including those of the child panes.
    QObject::disconnect(&m_doc, nullptr, nullptr, nullptr);
}

// The lambdas capture this and run when the command is triggered, so they may name widgets that do
// not exist yet when the list is made. The last function of an entry, where given, tells whether
// the command is available.
std::vector<Command> ReportDesigner::fileCommands()
{
    // clang-format off
    return {
        {"save", "Зберегти", QKeySequence::Save, "document-save", [this] { save(); }},
        {"saveAs", "Зберегти як…", Qt::CTRL | Qt::SHIFT | Qt::Key_S, "document-save-as", [this] { saveAs(); }},
        {"preview", "Перегляд", Qt::CTRL | Qt::Key_P, "document-print-preview", [this] { preview(); }},
        {"pageSettings", "Параметри сторінки…", {}, "page-simple", [this] { pageSettings(); }},
        {"variables", "Змінні звіту…", {}, "code-variable", [this] { editVariables(); }},
        {"addPage", "Додати сторінку", {}, "list-add", [this] { addPage(); }},
        {"deletePage", "Видалити сторінку", {}, "list-remove", [this] { deletePage(); }, {},
         [this] { return m_doc.report().pages.size() > 1; }},
        {"close", "Закрити", {}, "window-close", [this] { close(); }},
    };
    // clang-format on
}

// Cut and copy need at least one selected object, while delete accepts any selection, a band
// included. Paste has no condition here; paste() itself checks the clipboard.
std::vector<Command> ReportDesigner::editCommands()
{
    // clang-format off
    const auto objects = [this] { return !m_doc.selectedObjects().isEmpty(); };
    return {
        {"undo", "Скасувати", QKeySequence::Undo, "edit-undo", [this] { m_doc.undoStack().undo(); }, {},
         [this] { return m_doc.undoStack().canUndo(); }},
        {"redo", "Повторити", QKeySequence::Redo, "edit-redo", [this] { m_doc.undoStack().redo(); }, {},
         [this] { return m_doc.undoStack().canRedo(); }},
        {"cut", "Вирізати", QKeySequence::Cut, "edit-cut", [this] {
             // Copying must come first, since deleting takes away the selection that is to be
             // copied.
             copy();
             m_doc.deleteSelection();
         }, {}, objects},
        {"copy", "Копіювати", QKeySequence::Copy, "edit-copy", [this] { copy(); }, {}, objects},
        {"paste", "Вставити", QKeySequence::Paste, "edit-paste", [this] { paste(); }},
        {"delete", "Видалити", QKeySequence::Delete, "edit-delete", [this] { m_doc.deleteSelection(); }, {},
         [this] { return !m_doc.selection().isEmpty(); }},
        {"selectAll", "Виділити все", QKeySequence::SelectAll, "edit-select-all", [this] { m_doc.selectAll(); }},
    };
    // clang-format on
}

// Bands are added at once through the document, while objects are only armed: the user then picks
// the place on the surface.
std::vector<Command> ReportDesigner::insertCommands()
{
    // clang-format off
    std::vector<Command> commands;
    for (int k = 0; k < int(std::size(kBandKindNames)); ++k) {
        const auto kind = BandKind(k);
        // The data band has a button, and its name says what it holds.
        const bool data = kind == BandKind::MasterData;
        commands.push_back({bandCommand(kind), data ? QStringLiteral("Смуга даних") : DesignDocument::bandKindTitle(kind), {},
                            data ? "insert-table" : nullptr, [this, kind] { m_doc.addBand(kind); }});
    }
    const std::tuple<const char *, ObjectKind, const char *, const char *> objects[] = {
        {"insert.Text", ObjectKind::Text, "Текст", "draw-text"},
        {"insert.Line", ObjectKind::Line, "Лінія", "draw-line"},
        {"insert.Rect", ObjectKind::Rect, "Прямокутник", "draw-rectangle"},
        {"insert.Picture", ObjectKind::Picture, "Малюнок", "insert-image"},
    };
    // kind = kind makes an ordinary captured variable out of a structured binding, which C++
    // before C++20 does not allow a lambda to capture directly. It also gives each command its own
    // value, independent of the loop.
    for (const auto &[name, kind, text, icon] : objects)
        commands.push_back({name, text, {}, icon, [this, kind = kind] { armInsert(kind); },
                            QStringLiteral("Вставити: %1").arg(QString::fromUtf8(text))});
    return commands;
    // clang-format on
}

// Alignment takes the first selected object as its model, so it needs two or more objects. The
// order commands need one, and the band commands work from the band of the first selected item,
// even when that item is an object inside it.
std::vector<Command> ReportDesigner::arrangeCommands()
{
    // clang-format off
    std::vector<Command> commands;
    const std::tuple<const char *, Alignment, const char *, const char *> aligns[] = {
        {"align.Left", Alignment::Left, "Ліві краї", "align-horizontal-left"},
        {"align.Right", Alignment::Right, "Праві краї", "align-horizontal-right"},
        {"align.Top", Alignment::Top, "Верхні краї", "align-vertical-top"},
        {"align.Bottom", Alignment::Bottom, "Нижні краї", "align-vertical-bottom"},
        {"align.HCentre", Alignment::HorizontalCentre, "Центри по горизонталі", "align-horizontal-center"},
        {"align.VCentre", Alignment::VerticalCentre, "Центри по вертикалі", "align-vertical-center"},
        {"align.SameWidth", Alignment::SameWidth, "Однакова ширина", "transform-scale-horizontal"},
        {"align.SameHeight", Alignment::SameHeight, "Однакова висота", "transform-scale-vertical"},
    };
    for (const auto &[name, how, text, icon] : aligns)
        commands.push_back({name, text, {}, icon, [this, how = how] { m_doc.alignSelection(how); },
                            QStringLiteral("Вирівняти за першим вибраним: %1").arg(QString::fromUtf8(text).toLower()),
                            [this] { return m_doc.selectedObjects().size() > 1; }});
    const auto objects = [this] { return !m_doc.selectedObjects().isEmpty(); };
    // The band of the selection, -1 for none.
    const auto band = [this] { return m_doc.selection().isEmpty() ? -1 : m_doc.selection().front().band; };
    // A band can go up unless it is the first and down unless it is the last: with 4 bands, index
    // 3 gives 3 + 1 < 4, which is false, so "bandDown" is off. With no selection band() is -1 and
    // both are off.
    commands.insert(commands.end(), {
        {"toFront", "На передній план", {}, "object-order-front", [this] { m_doc.raiseSelection(true); }, {}, objects},
        {"toBack", "На задній план", {}, "object-order-back", [this] { m_doc.raiseSelection(false); }, {}, objects},
        {"bandUp", "Смугу вище", {}, "go-up", [this, band] { moveBand(band(), -1); }, {}, [band] { return band() > 0; }},
        {"bandDown", "Смугу нижче", {}, "go-down", [this, band] { moveBand(band(), 1); }, {},
         [this, band] { return band() >= 0 && band() + 1 < m_doc.page().bands.size(); }},
    });
    return commands;
    // clang-format on
}

// Zooming in and out multiply and divide by the same 1.25, so one step each way returns to the
// start: 1 to 1.25 and back to 1. The surface may set its own limits on top of that.
std::vector<Command> ReportDesigner::viewCommands()
{
    // clang-format off
    std::vector<Command> commands = {
        {"zoomIn", "Збільшити", QKeySequence::ZoomIn, "zoom-in", [this] { m_surface->setZoom(m_surface->zoom() * 1.25); }},
        {"zoomOut", "Зменшити", QKeySequence::ZoomOut, "zoom-out", [this] { m_surface->setZoom(m_surface->zoom() / 1.25); }},
        {"zoom100", "Масштаб 100 %", Qt::CTRL | Qt::Key_0, "zoom-original", [this] { m_surface->setZoom(1); }},
        // Settings show their tick, not a picture.
        {.name = "showGrid", .text = "Показувати сітку", .ticked = true, .set = [this](bool on) { m_surface->setGridShown(on); }},
        {.name = "snap", .text = "Прив'язувати до сітки", .ticked = true, .set = [this](bool on) { m_surface->setSnapping(on); }},
    };
    // The tick at 1.0 is the starting choice and must match the surface's starting grid. Comparing
    // doubles with == works because both sides are the same literal value.
    for (double step : kGridSteps)
        commands.push_back({.name = gridStepCommand(step),
                            .text = QStringLiteral("Крок сітки %1 мм").arg(QLocale().toString(step)),
                            .ticked = step == 1.0,
                            .set = [this, step](bool on) {
                                // In a group of alternatives the setter can also be told that its
                                // step was switched off; acting on that would put back the step
                                // the user has just left.
                                if (on)
                                    m_surface->setGrid(step);
                            }});
    commands.push_back({"checkScript", "Перевірити сценарій", Qt::CTRL | Qt::Key_F9, "run-build", [this] {
                            if (checkScript())
                                m_scriptStatus->setText(QStringLiteral("Сценарій компілюється без помилок."));
                        }});
    return commands;
    // clang-format on
}

// Also creates m_contextMenu, so it must run before connectPanes(), which connects the surface's
// request to that menu. Mnemonics are given once the menus are filled, as they are chosen from the
// entries present.
QMenuBar *ReportDesigner::buildMenus()
{
    // clang-format off
    auto *bar = new QMenuBar(this);
    m_commands.place(bar->addMenu(QStringLiteral("&Файл")),
                     {"save", "saveAs", "", "pageSettings", "addPage", "deletePage", "variables", "", "preview", "", "close"});
    m_commands.place(bar->addMenu(QStringLiteral("&Правка")), {"undo", "redo", "", "cut", "copy", "paste", "delete", "", "selectAll"});
    QMenu *insert = bar->addMenu(QStringLiteral("&Вставка"));
    m_commands.place(insert->addMenu(QStringLiteral("Смуга")), bandCommands());
    m_commands.place(insert, {"", "insert.Text", "insert.Line", "insert.Rect", "insert.Picture"});
    m_commands.place(bar->addMenu(QStringLiteral("&Упорядкувати")),
                     {"align.Left", "align.Right", "align.Top", "align.Bottom", "align.HCentre", "align.VCentre", "",
                      "align.SameWidth", "align.SameHeight", "", "toFront", "toBack", "", "bandUp", "bandDown"});
    m_commands.place(bar->addMenu(QStringLiteral("В&игляд")),
                     QStringList{"zoomIn", "zoomOut", "zoom100", "", "showGrid", "snap", ""} + gridStepCommands());
    m_commands.place(bar->addMenu(QStringLiteral("&Сценарій")), {"checkScript"});
    m_contextMenu = new QMenu(this);
    m_commands.place(m_contextMenu, {"cut", "copy", "paste", "delete", "", "toFront", "toBack", "", "bandUp", "bandDown"});
    platform::giveMnemonics(bar);
    platform::giveMnemonics(m_contextMenu);
    return bar;
    // clang-format on
}

QToolBar *ReportDesigner::buildToolBar()
{
    // clang-format off
    auto *tools = new QToolBar(this);
    tools->setIconSize(QSize(22, 22));
    m_commands.place(tools, {"save", "preview", "undo", "redo", "cut", "copy", "paste", "delete", "pageSettings", "",
                             "insert.Text", "insert.Line", "insert.Rect", "band.MasterData", "",
                             "align.Left", "align.Right", "align.Top", "align.Bottom", "align.SameWidth", "align.SameHeight", ""});
    m_pages = new QComboBox(tools);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setToolTip(QStringLiteral("Сторінка шаблону"));
    tools->addWidget(m_pages);
    // activated is emitted when the user picks an entry, not when the index is set from code. That
    // keeps fillPages(), which sets the index, from calling back into the document.
    connect(m_pages, &QComboBox::activated, this, [this](int index) { m_doc.setPageIndex(index); });
    return tools;
    // clang-format on
}

// Builds the three panes side by side. The middle one has the only non-zero stretch factor, so it
// takes up the change when the window is resized and the side panes keep their widths.
QSplitter *ReportDesigner::buildPanes()
{
    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QTabWidget(split);
    m_data = new DataTree(left);
    m_functions = new FunctionList(left);
    left->addTab(m_data, QStringLiteral("Дані"));
    left->addTab(m_functions, QStringLiteral("Функції"));
    // The tab positions are fixed numbers elsewhere: 0 is the page and 1 the script. armInsert(),
    // insertField(), saveTo() and checkScript() rely on them, so a tab added in front would send
    // those methods to the wrong one.
    m_tabs = new QTabWidget(split);
    m_tabs->addTab(buildPageTab(), QStringLiteral("Сторінка"));
    m_tabs->addTab(buildScriptTab(), QStringLiteral("Сценарій"));
    m_properties = new PropertyPanel(m_doc, split);
    split->addWidget(left);
    split->addWidget(m_tabs);
    split->addWidget(m_properties);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    split->setSizes({220, 760, 360});
    return split;
}

void ReportDesigner::connectPanes()
{
    connect(m_data, &DataTree::fieldActivated, this, &ReportDesigner::insertField);
    // Functions belong to the script, so the script tab is brought forward before the text goes in
    // at its cursor. A field, by contrast, goes to whichever tab is open; see insertField().
    connect(m_functions, &FunctionList::functionActivated, this, [this](const QString &text) {
        m_tabs->setCurrentIndex(1);
        m_script->insertAtCursor(text);
    });
    connect(m_surface, &DesignSurface::editRequested, m_properties, &PropertyPanel::focusText);
    connect(m_surface, &DesignSurface::contextMenuWanted, m_contextMenu,
            [this](QPoint at) { m_contextMenu->exec(at); });
    connect(m_surface, &DesignSurface::cursorMoved, this, [this](QPointF mm) {
        m_status->setText(QStringLiteral("%1 × %2 мм").arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1));
        m_hRuler->setMarker(mm.x());
        m_vRuler->setMarker(mm.y());
    });
}

void ReportDesigner::connectDocument()
{
    // listed is the lambda's own copy of the dataset list, kept between calls by mutable. The data
    // tree is refilled only when the list differs, so ordinary edits such as moving an object do
    // not rebuild it.
    connect(&m_doc, &DesignDocument::changed, this, [this, listed = m_doc.report().datasets]() mutable {
        if (listed != m_doc.report().datasets) { // a field dropped from a dataset not yet in the list
            listed = m_doc.report().datasets;
            m_data->fill(m_report, m_doc.report());
        }
        updateTitle();
        updateActions();
        syncScript();
        fillPages();
    });
    connect(&m_doc, &DesignDocument::selectionChanged, this, &ReportDesigner::updateActions);
    connect(&m_doc.undoStack(), &QUndoStack::canUndoChanged, this, &ReportDesigner::updateActions);
    connect(&m_doc.undoStack(), &QUndoStack::canRedoChanged, this, &ReportDesigner::updateActions);
    // The tool tip names the step that undo would take back, and falls back to the bare word when
    // the history has nothing to undo.
    connect(&m_doc.undoStack(), &QUndoStack::undoTextChanged, this, [this](const QString &t) {
        m_commands[QStringLiteral("undo")]->setToolTip(t.isEmpty() ? QStringLiteral("Скасувати")
                                                                   : QStringLiteral("Скасувати: %1").arg(t));
    });
}

void ReportDesigner::addPage()
{
    // The count before the edit is also the index of the page about to be appended. With 2 pages,
    // at is 2, the new page is named "Page3" and index 2 is then shown.
    const int at = int(m_doc.report().pages.size());
    m_doc.edit(
        QStringLiteral("Додати сторінку"),
        [&](ReportTemplate &t) {
            ReportPage page;
            page.name = QStringLiteral("Page%1").arg(at + 1);
            t.pages << page;
        },
        QList<ItemRef>{});
    m_doc.setPageIndex(at);
}

void ReportDesigner::deletePage()
{
    if (m_doc.report().pages.size() < 2)
        return;
    // Remembered before the index is moved, because the removal below must hit the page the user
    // confirmed, not the one shown next.
    const int page = m_doc.pageIndex();
    if (!Dialogs::confirm(this, QStringLiteral("Видалити сторінку «%1» з усіма її смугами?").arg(m_doc.page().name)))
        return;
    // Moves to a neighbour first, so that the page shown is not the one being removed. Index 1
    // exists because there are at least two pages. Deleting page 0 of 2 shows page 1, which
    // becomes page 0 after the removal; the final clamp gives min(1, 0) = 0.
    m_doc.setPageIndex(page > 0 ? page - 1 : 1);
    m_doc.edit(
        QStringLiteral("Видалити сторінку"), [&](ReportTemplate &t) { t.pages.removeAt(page); }, QList<ItemRef>{});
    // The index may point past the page now gone.
    m_doc.setPageIndex(std::min(m_doc.pageIndex(), int(m_doc.report().pages.size()) - 1));
}

void ReportDesigner::moveBand(int band, int step)
{
    // The callers pass -1 when nothing is selected.
    if (band >= 0)
        m_doc.moveBand(band, step);
}

void ReportDesigner::armInsert(ObjectKind kind)
{
    // Objects are placed with the mouse on the page, so its tab is shown before the surface starts
    // waiting for the click.
    m_tabs->setCurrentIndex(0);
    m_surface->armInsert(kind);
    m_status->setText(QStringLiteral("Клацніть або протягніть на смузі, щоб розмістити об'єкт (Esc — скасувати)."));
}

void ReportDesigner::insertField(const QString &dataset, const QString &field)
{
    // A field of a dataset becomes an expression such as <Orders."Total">; with no dataset the
    // name is used as it is. The script takes this text bare, while a text object gets it in
    // square brackets: [<Orders."Total">].
    const QString text = dataset.isEmpty() ? field : QStringLiteral("<%1.\"%2\">").arg(dataset, field);
    if (m_tabs->currentIndex() == 1) {
        m_script->insertAtCursor(text);
        return;
    }
    // On the page: into the selected text, or as a new text object on the selected band.
    const QList<ItemRef> &sel = m_doc.selection();
    // With nothing or several items selected there is no single target, so the request is dropped.
    if (sel.size() != 1)
        return;
    if (sel.front().isBand()) {
        // The point is moved 0.1 in from the band's corner on both axes so that it falls inside
        // the band instead of on the edge it may share with its neighbour.
        const BandPlace place = layoutBands(m_doc.page())[sel.front().band];
        m_doc.addField(place.area.topLeft() + QPointF(0.1, 0.1), dataset, field, m_surface->snapStep());
    } else if (const ReportObject *o = m_doc.object(sel.front()); o && o->kind == ObjectKind::Text)
        m_doc.editObject(sel.front(), QStringLiteral("Додати поле"),
                         [&](ReportObject &obj) { obj.text += QLatin1Char('[') + text + QLatin1Char(']'); });
}

QWidget *ReportDesigner::buildPageTab()
{
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_hRuler = new Ruler(Qt::Horizontal, tab);
    m_vRuler = new Ruler(Qt::Vertical, tab);
    auto *corner = new QWidget(tab);
    corner->setFixedSize(m_vRuler->sizeHint().width(), m_hRuler->sizeHint().height());
    m_scroll = new QScrollArea(tab);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Made without a parent because QScrollArea::setWidget() takes ownership. The rulers are
    // created earlier, so updateRulers() can rely on them whenever m_surface is set.
    m_surface = new DesignSurface(m_doc);
    m_scroll->setWidget(m_surface);
    m_scroll->setBackgroundRole(QPalette::Dark);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    // The surface moves inside the viewport when it is scrolled or re-centred, and both can be
    // resized. The rulers must follow in each case, so both objects are watched by eventFilter().
    m_surface->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ReportDesigner::updateRulers);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportDesigner::updateRulers);
    // The zoom is stored at each change as well as on closing.
    connect(m_surface, &DesignSurface::zoomChanged, this, [this](double zoom) {
        updateRulers();
        designerSettings().setValue(QStringLiteral("zoom"), zoom);
    });
    return tab;
}

QWidget *ReportDesigner::buildScriptTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QToolBar(tab);
    m_commands.place(tools, {"checkScript"});
    layout->addWidget(tools);
    m_script = new ScriptEditor(tab);
    layout->addWidget(m_script, 1);
    m_scriptStatus = new QLabel(tab);
    m_scriptStatus->setObjectName(QStringLiteral("scriptStatus"));
    m_scriptStatus->setWordWrap(true);
    layout->addWidget(m_scriptStatus);
    // Typing goes into the document at once. m_syncing is set around setScript() so that the
    // document's change signal does not make syncScript() replace the text under the user's
    // cursor; it also stops text put in by syncScript() from being written back as an edit.
    connect(m_script, &QPlainTextEdit::textChanged, this, [this] {
        if (m_syncing)
            return;
        m_syncing = true;
        m_doc.setScript(m_script->toPlainText());
        m_syncing = false;
        // An error line above 0 means a mark is showing. Its position refers to the text before
        // this edit, so the mark and its message go.
        if (m_script->errorLine() > 0) {
            m_script->clearError();
            m_scriptStatus->clear();
        }
    });
    return tab;
}

// Carries the script from the document to the editor, for example after undo. Equal text is left
// alone, since setPlainText() resets the cursor and the editor's own history.
void ReportDesigner::syncScript()
{
    if (m_syncing || !m_script || m_script->toPlainText() == m_doc.report().script)
        return;
    m_syncing = true;
    m_script->setPlainText(m_doc.report().script);
    m_syncing = false;
}

void ReportDesigner::fillPages()
{
    if (!m_pages)
        return;
    QStringList names;
    for (const ReportPage &p : m_doc.report().pages)
        names << p.name;
    QStringList now;
    for (int i = 0; i < m_pages->count(); ++i)
        now << m_pages->itemText(i);
    // The list is rebuilt only when a name, the order or the number of pages differs. The index is
    // set every time, because clear() loses it and because the shown page can change while the
    // names stay the same.
    if (now != names) {
        m_pages->clear();
        m_pages->addItems(names);
    }
    m_pages->setCurrentIndex(m_doc.pageIndex());
}

bool ReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        updateRulers();
    // The event is only observed and passed on, so the watched widgets still handle it themselves.
    return QDialog::eventFilter(watched, event);
}

// Lines up both rulers with the sheet. The surface's position is relative to the viewport and goes
// negative when scrolled: at x = -100 with a margin of 20, the ruler's zero lies at -80, off to
// the left.
void ReportDesigner::updateRulers()
{
    if (!m_surface)
        return;
    const double scale = kPixelsPerMm * m_surface->zoom();
    m_hRuler->setScale(scale);
    m_vRuler->setScale(scale);
    m_hRuler->setOrigin(m_surface->x() + m_surface->margin());
    m_vRuler->setOrigin(m_surface->y() + m_surface->margin());
}

void ReportDesigner::updateTitle()
{
    const QString name =
        m_doc.fileName().isEmpty() ? QStringLiteral("новий шаблон") : QFileInfo(m_doc.fileName()).fileName();
    setWindowTitle(
        QStringLiteral("Конструктор звіту — %1%2").arg(name, m_doc.isModified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::updateActions() { m_commands.updateAvailable(); }

void ReportDesigner::copy()
{
    const QByteArray data = m_doc.copySelection();
    // Nothing to copy leaves the clipboard as it was. Otherwise the clipboard takes ownership of
    // the QMimeData, so it is not deleted here.
    if (data.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(DesignDocument::mimeType(), data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Accepts only the designer's own format; plain text or pictures from elsewhere are ignored.
    // The clipboard may also return no data at all.
    if (mime && mime->hasFormat(DesignDocument::mimeType()))
        m_doc.paste(mime->data(DesignDocument::mimeType()));
}

// The folder of the open file comes first, then the one last saved to, then the current directory.
QString ReportDesigner::lastFolder() const
{
    if (!m_doc.fileName().isEmpty())
        return QFileInfo(m_doc.fileName()).absolutePath();
    return designerSettings().value(QStringLiteral("lastFolder"), QDir::currentPath()).toString();
}

// The result tells mayClose() whether the file was really written; a cancelled file dialog or a
// failed write gives false and keeps the designer open.
bool ReportDesigner::save()
{
    if (m_doc.fileName().isEmpty())
        return saveAs();
    return saveTo(m_doc.fileName());
}

bool ReportDesigner::saveAs()
{
    const QString path =
        Dialogs::saveFileName(this, QStringLiteral("Зберегти шаблон звіту"), lastFolder(), fileFilter());
    if (path.isEmpty())
        return false;
    return saveTo(path);
}

bool ReportDesigner::saveTo(const QString &path)
{
    const QFileInfo info(path);
    // A name such as "report" is turned down before anything is written, while "report.fr3"
    // passes.
    if (info.suffix().isEmpty()) {
        Dialogs::error(
            this,
            QStringLiteral("Ім'я файлу «%1» не має розширення. Шаблон звіту зберігається у файл з розширенням "
                           ".fr3, наприклад «%1.fr3».\nШаблон не збережено; зміни залишилися в конструкторі.")
                .arg(info.fileName()));
        return false;
    }
    // One copy serves for writing, for the report and for the checks, so all three see the same
    // template even though the code below changes the page and selection.
    const ReportTemplate saved = m_doc.report();
    try {
        writeTemplateFile(saved, path);
    } catch (const TemplateError &e) {
        Dialogs::error(this,
                       e.message()
                           + QStringLiteral("\nЗміни залишилися в конструкторі: збережіть шаблон в іншу теку "
                                            "(«Зберегти як…»)."));
        return false;
    }
    // Reached only after the file has been written. On failure the document stays marked as
    // modified and the report keeps its earlier template and file name.
    m_doc.markSaved(path);
    m_report.setTemplate(saved);
    m_report.setFileName(path);
    designerSettings().setValue(QStringLiteral("lastFolder"), info.absolutePath());
    // The namespace is spelled out because the member checkScript() would otherwise hide the free
    // function. Problems found here are warnings: the file is already saved, so the method still
    // returns true and a close that asked for saving can go on.
    const ScriptProblem problem = design::checkScript(saved);
    if (!problem.ok) {
        m_tabs->setCurrentIndex(1);
        m_script->showError(problem.line, problem.column);
        m_scriptStatus->setText(
            QStringLiteral("Рядок %1, позиція %2: %3").arg(problem.line).arg(problem.column).arg(problem.message));
        Dialogs::warning(
            this,
            QStringLiteral("Шаблон збережено, але його сценарій не компілюється (рядок %1, позиція %2): %3")
                .arg(problem.line)
                .arg(problem.column)
                .arg(problem.message));
    } else if (const ObjectProblem wrong = firstExpressionProblem(saved); wrong.page >= 0) {
        // The object is shown selected, its message under its text.
        m_tabs->setCurrentIndex(0);
        // The page is set before the selection because an ItemRef carries just a band and an
        // object, which are looked up on the current page.
        m_doc.setPageIndex(wrong.page);
        m_doc.select({ItemRef{wrong.band, wrong.object}});
        Dialogs::warning(this,
                         QStringLiteral("Шаблон збережено, але вираз у тексті об'єкта «%1» не компілюється "
                                        "(рядок %2, позиція %3): %4")
                             .arg(saved.pages[wrong.page].bands[wrong.band].objects[wrong.object].name)
                             .arg(wrong.problem.line)
                             .arg(wrong.problem.column)
                             .arg(wrong.problem.message));
    }
    return true;
}

// Checks the script as it stands in the document, saved or not. Success clears the status line, so
// the menu command writes its message after this returns true. On failure the error is marked in
// the editor and its tab is shown.
bool ReportDesigner::checkScript()
{
    const ScriptProblem problem = design::checkScript(m_doc.report());
    if (problem.ok) {
        m_script->clearError();
        m_scriptStatus->clear();
        return true;
    }
    m_tabs->setCurrentIndex(1);
    m_script->showError(problem.line, problem.column);
    m_scriptStatus->setText(
        QStringLiteral("Помилка: рядок %1, позиція %2: %3").arg(problem.line).arg(problem.column).arg(problem.message));
    return false;
}

// The guard copies the report's template before it is replaced, and puts it back on leaving the
// method, also if showing the report throws. Unsaved work can thus be previewed without staying in
// the report.
void ReportDesigner::preview()
{
    // The report shows the template as designed; afterwards it holds what it held before.
    const auto restore =
        qScopeGuard([this, before = m_report.reportTemplate()]() mutable { m_report.setTemplate(std::move(before)); });
    m_report.setTemplate(m_doc.report());
    showReport(m_report, this, m_previewName);
}

void ReportDesigner::pageSettings()
{
    PageSettingsDialog dialog(m_doc.page(), this);
    if (Dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    // The new page is worked out in full before the edit starts, and then replaces the old one as
    // a single undo step.
    const ReportPage changed = dialog.apply(m_doc.page());
    m_doc.editPage(QStringLiteral("Параметри сторінки"), [&](ReportPage &p) { p = changed; });
}

void ReportDesigner::editVariables()
{
    VariablesDialog dialog(m_doc.report().variables, this);
    if (Dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    const QList<ReportVariable> variables = dialog.variables();
    // Accepting the dialog without changes adds no undo step. The sizes are compared first because
    // this form of std::equal would read past the end of a shorter second list. Order counts, so
    // swapping two variables is a change.
    if (variables.size() == m_doc.report().variables.size()
        && std::equal(
            variables.begin(), variables.end(), m_doc.report().variables.begin(),
            [](const ReportVariable &a, const ReportVariable &b) { return a.name == b.name && a.value == b.value; }))
        return;
    m_doc.edit(QStringLiteral("Змінні звіту"), [&](ReportTemplate &t) { t.variables = variables; });
    // The changed handler refills the tree only for datasets, so new variables have to be brought
    // in here.
    m_data->fill(m_report, m_doc.report());
}

// Refusing to save leads to a second question, so changes are dropped only after two answers. If
// the user does want to save, the result of save() decides.
bool ReportDesigner::mayClose()
{
    if (!m_doc.isModified())
        return true;
    const QString name =
        m_doc.fileName().isEmpty() ? QStringLiteral("новий шаблон") : QFileInfo(m_doc.fileName()).fileName();
    if (Dialogs::confirm(this, QStringLiteral("Шаблон «%1» змінено. Зберегти зміни?").arg(name)))
        return save();
    return Dialogs::confirm(this, QStringLiteral("Закрити конструктор без збереження? Зміни буде втрачено."));
}

// QDialog routes closing the window through reject(), so the menu entry and the title bar button
// both end up here; returning early leaves the window open. m_closing keeps a nested call, made
// while the dialog is going away, from asking again.
void ReportDesigner::reject()
{
    if (m_closing || !mayClose())
        return;
    m_closing = true;
    // The geometry is stored while the window is still shown, before the base class hides it.
    saveSettings();
    QDialog::reject();
    m_closing = false;
}

// QDialog would take Escape as a wish to close. Here the plain key cancels what the surface is
// doing, such as an armed insert, and the window stays.
void ReportDesigner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_surface->cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportDesigner::restoreSettings()
{
    EngineSettings s = designerSettings();
    const QByteArray geometry = s.value(QStringLiteral("geometry")).toByteArray();
    // On the first run, or when Qt rejects the stored bytes, the window takes 90 % of the free
    // area of its parent's screen: 1920 × 1040 gives 1728 × 936.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        const QRect screen =
            (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        resize(screen.size() * 0.9);
    }
    m_surface->setZoom(s.value(QStringLiteral("zoom"), 1.0).toDouble());
    // Called directly so that the rulers are right even if the zoom was already at the stored
    // value.
    updateRulers();
}

void ReportDesigner::saveSettings()
{
    EngineSettings s = designerSettings();
    s.setValue(QStringLiteral("geometry"), saveGeometry());
    s.setValue(QStringLiteral("zoom"), m_surface->zoom());
}

// Returns when the designer is closed. The report then holds the template last saved, or the one
// it came with if nothing was saved. The preview name is set before the window is shown because
// preview() passes it on.
void designReport(Report &report, QWidget *parent, const QString &previewName)
{
    ReportDesigner designer(report, parent);
    designer.setPreviewName(previewName);
    Dialogs::showModal(designer);
}

} // namespace platform::report::design
