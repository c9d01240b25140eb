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
#include "platform/widgets/CommandIcons.h"
#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::report::design {

namespace {

// The engine's own settings store, which the preview shares.
EngineSettings designerSettings()
{
    return EngineSettings(QStringLiteral("Designer"));
}

// ORDER BANDKIND: the band names in files.
const char *const kBandKeys[] = {
    "ReportTitle", "PageHeader", "ColumnHeader", "MasterData", "DetailData",
    "GroupHeader", "GroupFooter", "Footer", "ReportSummary", "PageFooter",
};

// The commands' pictures; settings that are ticked (grid, snapping, steps) show their tick instead.
const std::pair<const char *, const char *> kActionIcons[] = {
    {"save", "document-save"},          {"saveAs", "document-save-as"},
    {"preview", "document-print-preview"}, {"pageSettings", "page-simple"},
    {"variables", "code-variable"},     {"addPage", "list-add"},
    {"deletePage", "list-remove"},      {"close", "window-close"},
    {"undo", "edit-undo"},              {"redo", "edit-redo"},
    {"cut", "edit-cut"},                {"copy", "edit-copy"},
    {"paste", "edit-paste"},            {"delete", "edit-delete"},
    {"selectAll", "edit-select-all"},   {"band.MasterData", "insert-table"},
    {"insert.Text", "draw-text"},       {"insert.Line", "draw-line"},
    {"insert.Rect", "draw-rectangle"},  {"insert.Picture", "insert-image"},
    {"align.Left", "align-horizontal-left"}, {"align.Right", "align-horizontal-right"},
    {"align.Top", "align-vertical-top"}, {"align.Bottom", "align-vertical-bottom"},
    {"align.HCentre", "align-horizontal-center"}, {"align.VCentre", "align-vertical-center"},
    {"align.SameWidth", "transform-scale-horizontal"}, {"align.SameHeight", "transform-scale-vertical"},
    {"toFront", "object-order-front"},  {"toBack", "object-order-back"},
    {"bandUp", "go-up"},                {"bandDown", "go-down"},
    {"zoomIn", "zoom-in"},              {"zoomOut", "zoom-out"},
    {"zoom100", "zoom-original"},       {"checkScript", "run-build"},
};

} // namespace

ReportDesigner::ReportDesigner(Report &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("reportDesigner"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_doc.reset(report.reportTemplate(), report.fileName());

    buildActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    auto *menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    buildMenus();

    auto *tools = new QToolBar(this);
    tools->setIconSize(QSize(22, 22));
    for (const char *name : {"save", "preview", "undo", "redo", "cut", "copy", "paste", "delete", "pageSettings"})
        tools->addAction(m_actions.value(QLatin1String(name)));
    tools->addSeparator();
    for (const char *name : {"insert.Text", "insert.Line", "insert.Rect", "band.MasterData"})
        tools->addAction(m_actions.value(QLatin1String(name)));
    tools->addSeparator();
    for (const char *name : {"align.Left", "align.Right", "align.Top", "align.Bottom", "align.SameWidth", "align.SameHeight"})
        tools->addAction(m_actions.value(QLatin1String(name)));
    tools->addSeparator();
    m_pages = new QComboBox(tools);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setToolTip(QStringLiteral("Сторінка шаблону"));
    tools->addWidget(m_pages);
    connect(m_pages, &QComboBox::activated, this, [this](int index) { m_doc.setPageIndex(index); });
    layout->addWidget(tools);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QTabWidget(split);
    m_data = new DataTree(left);
    m_functions = new FunctionList(left);
    left->addTab(m_data, QStringLiteral("Дані"));
    left->addTab(m_functions, QStringLiteral("Функції"));
    m_tabs = new QTabWidget(split);
    m_tabs->addTab(buildPageTab(), QStringLiteral("Сторінка"));
    m_tabs->addTab(buildScriptTab(), QStringLiteral("Сценарій"));
    m_properties = new PropertyPanel(m_doc, split);
    m_properties->setDatasetNames(report.datasetNames());
    split->addWidget(left);
    split->addWidget(m_tabs);
    split->addWidget(m_properties);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    split->setSizes({220, 760, 360});
    layout->addWidget(split, 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);

    m_data->fill(report, m_doc.report());
    connect(m_data, &DataTree::fieldActivated, this, [this](const QString &ds, const QString &field) {
        const QString text = ds.isEmpty() ? field : QStringLiteral("<%1.\"%2\">").arg(ds, field);
        if (m_tabs->currentIndex() == 1) {
            m_script->insertAtCursor(text);
            return;
        }
        // On the page: into the selected text, or as a new text object on the selected band.
        const QList<ItemRef> &sel = m_doc.selection();
        if (sel.size() != 1)
            return;
        if (sel.front().isBand()) {
            const BandPlace place = layoutBands(m_doc.page())[sel.front().band];
            m_doc.addField(place.area.topLeft() + QPointF(0.1, 0.1), ds, field, m_surface->snapStep());
        } else if (const ReportObject *o = m_doc.object(sel.front()); o && o->kind == ObjectKind::Text)
            m_doc.editObject(sel.front(), QStringLiteral("Додати поле"),
                             [&](ReportObject &obj) { obj.text += QLatin1Char('[') + text + QLatin1Char(']'); });
    });
    connect(m_functions, &FunctionList::functionActivated, this, [this](const QString &text) {
        m_tabs->setCurrentIndex(1);
        m_script->insertAtCursor(text);
    });
    connect(m_surface, &DesignSurface::editRequested, m_properties, &PropertyPanel::focusText);
    connect(m_surface, &DesignSurface::contextMenuWanted, this, [this](QPoint at) {
        QMenu menu(this);
        for (const char *name : {"cut", "copy", "paste", "delete", "", "toFront", "toBack", "", "bandUp", "bandDown"}) {
            if (*name)
                menu.addAction(m_actions.value(QLatin1String(name)));
            else
                menu.addSeparator();
        }
        menu.exec(at);
    });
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
    connect(m_surface, &DesignSurface::cursorMoved, this, [this](QPointF mm) {
        m_status->setText(QStringLiteral("%1 × %2 мм").arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1));
        m_hRuler->setMarker(mm.x());
        m_vRuler->setMarker(mm.y());
    });
    syncScript();
    fillPages();
    updateTitle();
    updateActions();
    restoreSettings();
}

ReportDesigner::~ReportDesigner()
{
    // The document outlives the widgets' connections: its history signals as it goes.
    QObject::disconnect(&m_doc.undoStack(), nullptr, nullptr, nullptr);
    QObject::disconnect(&m_doc, nullptr, nullptr, nullptr);
}

QAction *ReportDesigner::addAction(const QString &name, const QString &text, const QKeySequence &key, std::function<void()> run)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setIcon(commandIcon(name, kActionIcons));
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    QWidget::addAction(action);
    m_actions.insert(name, action);
    return action;
}

void ReportDesigner::buildActions()
{
    addAction(QStringLiteral("save"), QStringLiteral("Зберегти"), QKeySequence::Save, [this] { save(); });
    addAction(QStringLiteral("saveAs"), QStringLiteral("Зберегти як…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    addAction(QStringLiteral("preview"), QStringLiteral("Перегляд"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { preview(); });
    addAction(QStringLiteral("pageSettings"), QStringLiteral("Параметри сторінки…"), {}, [this] { pageSettings(); });
    addAction(QStringLiteral("variables"), QStringLiteral("Змінні звіту…"), {}, [this] { editVariables(); });
    addAction(QStringLiteral("addPage"), QStringLiteral("Додати сторінку"), {}, [this] {
        const int at = int(m_doc.report().pages.size());
        m_doc.edit(QStringLiteral("Додати сторінку"), [&](ReportTemplate &t) {
            ReportPage page;
            page.name = QStringLiteral("Page%1").arg(at + 1);
            t.pages << page;
        }, QList<ItemRef>{});
        m_doc.setPageIndex(at);
    });
    addAction(QStringLiteral("deletePage"), QStringLiteral("Видалити сторінку"), {}, [this] {
        if (m_doc.report().pages.size() < 2)
            return;
        const int page = m_doc.pageIndex();
        if (!Dialogs::confirm(this, QStringLiteral("Видалити сторінку «%1» з усіма її смугами?").arg(m_doc.page().name)))
            return;
        m_doc.setPageIndex(page > 0 ? page - 1 : 1);
        m_doc.edit(QStringLiteral("Видалити сторінку"), [&](ReportTemplate &t) { t.pages.removeAt(page); }, QList<ItemRef>{});
        // The index may point past the page now gone.
        m_doc.setPageIndex(std::min(m_doc.pageIndex(), int(m_doc.report().pages.size()) - 1));
    });
    addAction(QStringLiteral("close"), QStringLiteral("Закрити"), {}, [this] { reject(); });
    QAction *undo = addAction(QStringLiteral("undo"), QStringLiteral("Скасувати"), QKeySequence::Undo, [this] { m_doc.undoStack().undo(); });
    QAction *redo = addAction(QStringLiteral("redo"), QStringLiteral("Повторити"), QKeySequence::Redo, [this] { m_doc.undoStack().redo(); });
    connect(&m_doc.undoStack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&m_doc.undoStack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(&m_doc.undoStack(), &QUndoStack::undoTextChanged, undo, [undo](const QString &t) {
        undo->setToolTip(t.isEmpty() ? QStringLiteral("Скасувати") : QStringLiteral("Скасувати: %1").arg(t));
    });
    addAction(QStringLiteral("cut"), QStringLiteral("Вирізати"), QKeySequence::Cut, [this] {
        copy();
        m_doc.deleteSelection();
    });
    addAction(QStringLiteral("copy"), QStringLiteral("Копіювати"), QKeySequence::Copy, [this] { copy(); });
    addAction(QStringLiteral("paste"), QStringLiteral("Вставити"), QKeySequence::Paste, [this] { paste(); });
    addAction(QStringLiteral("delete"), QStringLiteral("Видалити"), QKeySequence::Delete, [this] { m_doc.deleteSelection(); });
    addAction(QStringLiteral("selectAll"), QStringLiteral("Виділити все"), QKeySequence::SelectAll, [this] { m_doc.selectAll(); });
    for (int k = 0; k < int(std::size(kBandKeys)); ++k) {
        const auto kind = BandKind(k);
        addAction(QStringLiteral("band.") + QLatin1String(kBandKeys[k]), DesignDocument::bandKindTitle(kind), {}, [this, kind] {
            m_doc.addBand(kind);
        });
    }
    m_actions.value(QStringLiteral("band.MasterData"))->setText(QStringLiteral("Смуга даних"));
    addAction(QStringLiteral("toFront"), QStringLiteral("На передній план"), {}, [this] { m_doc.raiseSelection(true); });
    addAction(QStringLiteral("toBack"), QStringLiteral("На задній план"), {}, [this] { m_doc.raiseSelection(false); });
    addAction(QStringLiteral("bandUp"), QStringLiteral("Смугу вище"), {}, [this] {
        if (!m_doc.selection().isEmpty())
            m_doc.moveBand(m_doc.selection().front().band, -1);
    });
    addAction(QStringLiteral("bandDown"), QStringLiteral("Смугу нижче"), {}, [this] {
        if (!m_doc.selection().isEmpty())
            m_doc.moveBand(m_doc.selection().front().band, 1);
    });
    const std::pair<const char *, std::pair<ObjectKind, const char *>> inserts[] = {
        {"insert.Text", {ObjectKind::Text, "Текст"}}, {"insert.Line", {ObjectKind::Line, "Лінія"}},
        {"insert.Rect", {ObjectKind::Rect, "Прямокутник"}}, {"insert.Picture", {ObjectKind::Picture, "Малюнок"}},
    };
    for (const auto &[name, what] : inserts) {
        const ObjectKind kind = what.first;
        QAction *a = addAction(QLatin1String(name), QString::fromUtf8(what.second), {}, [this, kind] {
            m_tabs->setCurrentIndex(0);
            m_surface->armInsert(kind);
            m_status->setText(QStringLiteral("Клацніть або протягніть на смузі, щоб розмістити об'єкт (Esc — скасувати)."));
        });
        a->setToolTip(QStringLiteral("Вставити: %1").arg(a->text()));
    }
    const std::pair<const char *, std::pair<Alignment, const char *>> aligns[] = {
        {"align.Left", {Alignment::Left, "Ліві краї"}},        {"align.Right", {Alignment::Right, "Праві краї"}},
        {"align.Top", {Alignment::Top, "Верхні краї"}},        {"align.Bottom", {Alignment::Bottom, "Нижні краї"}},
        {"align.HCentre", {Alignment::HorizontalCentre, "Центри по горизонталі"}},
        {"align.VCentre", {Alignment::VerticalCentre, "Центри по вертикалі"}},
        {"align.SameWidth", {Alignment::SameWidth, "Однакова ширина"}},
        {"align.SameHeight", {Alignment::SameHeight, "Однакова висота"}},
    };
    for (const auto &[name, what] : aligns) {
        const Alignment how = what.first;
        QAction *a = addAction(QLatin1String(name), QString::fromUtf8(what.second), {}, [this, how] { m_doc.alignSelection(how); });
        a->setToolTip(QStringLiteral("Вирівняти за першим вибраним: %1").arg(a->text().toLower()));
    }
    addAction(QStringLiteral("zoomIn"), QStringLiteral("Збільшити"), QKeySequence::ZoomIn, [this] { m_surface->setZoom(m_surface->zoom() * 1.25); });
    addAction(QStringLiteral("zoomOut"), QStringLiteral("Зменшити"), QKeySequence::ZoomOut, [this] { m_surface->setZoom(m_surface->zoom() / 1.25); });
    addAction(QStringLiteral("zoom100"), QStringLiteral("Масштаб 100 %"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_surface->setZoom(1); });
    QAction *grid = addAction(QStringLiteral("showGrid"), QStringLiteral("Показувати сітку"), {}, [this] {
        m_surface->setGridShown(m_actions.value(QStringLiteral("showGrid"))->isChecked());
    });
    grid->setCheckable(true);
    grid->setChecked(true);
    QAction *snapTo = addAction(QStringLiteral("snap"), QStringLiteral("Прив'язувати до сітки"), {}, [this] {
        m_surface->setSnapping(m_actions.value(QStringLiteral("snap"))->isChecked());
    });
    snapTo->setCheckable(true);
    snapTo->setChecked(true);
    for (double step : {0.5, 1.0, 2.5, 5.0}) {
        QAction *a = addAction(QStringLiteral("grid.%1").arg(step), QStringLiteral("Крок сітки %1 мм").arg(QLocale().toString(step)), {},
                               [this, step] { m_surface->setGrid(step); });
        a->setCheckable(true);
        a->setChecked(step == 1.0);
    }
    addAction(QStringLiteral("checkScript"), QStringLiteral("Перевірити сценарій"), QKeySequence(Qt::CTRL | Qt::Key_F9), [this] {
        if (checkScript())
            m_scriptStatus->setText(QStringLiteral("Сценарій компілюється без помилок."));
    });
}

void ReportDesigner::buildMenus()
{
    auto *bar = static_cast<QMenuBar *>(layout()->menuBar());
    const auto add = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!*name)
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(QLatin1String(name)));
        }
    };
    add(bar->addMenu(QStringLiteral("&Файл")), {"save", "saveAs", "", "pageSettings", "addPage", "deletePage", "variables", "", "preview", "", "close"});
    add(bar->addMenu(QStringLiteral("&Правка")), {"undo", "redo", "", "cut", "copy", "paste", "delete", "", "selectAll"});
    QMenu *insert = bar->addMenu(QStringLiteral("&Вставка"));
    QMenu *bands = insert->addMenu(QStringLiteral("Смуга"));
    for (const char *key : kBandKeys)
        bands->addAction(m_actions.value(QStringLiteral("band.") + QLatin1String(key)));
    add(insert, {"", "insert.Text", "insert.Line", "insert.Rect", "insert.Picture"});
    add(bar->addMenu(QStringLiteral("&Упорядкувати")), {"align.Left", "align.Right", "align.Top", "align.Bottom", "align.HCentre",
                                                        "align.VCentre", "", "align.SameWidth", "align.SameHeight", "", "toFront", "toBack", "",
                                                        "bandUp", "bandDown"});
    QMenu *view = bar->addMenu(QStringLiteral("В&игляд"));
    add(view, {"zoomIn", "zoomOut", "zoom100", "", "showGrid", "snap", ""});
    auto *steps = new QActionGroup(this);
    for (double step : {0.5, 1.0, 2.5, 5.0}) {
        QAction *a = m_actions.value(QStringLiteral("grid.%1").arg(step));
        steps->addAction(a);
        view->addAction(a);
    }
    add(bar->addMenu(QStringLiteral("&Сценарій")), {"checkScript"});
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
    m_surface = new DesignSurface(m_doc);
    m_scroll->setWidget(m_surface);
    m_scroll->setBackgroundRole(QPalette::Dark);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    m_surface->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ReportDesigner::updateRulers);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportDesigner::updateRulers);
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
    tools->addAction(m_actions.value(QStringLiteral("checkScript")));
    layout->addWidget(tools);
    m_script = new ScriptEditor(tab);
    layout->addWidget(m_script, 1);
    m_scriptStatus = new QLabel(tab);
    m_scriptStatus->setObjectName(QStringLiteral("scriptStatus"));
    m_scriptStatus->setWordWrap(true);
    layout->addWidget(m_scriptStatus);
    connect(m_script, &QPlainTextEdit::textChanged, this, [this] {
        if (m_syncing)
            return;
        m_syncing = true;
        m_doc.setScript(m_script->toPlainText());
        m_syncing = false;
        if (m_script->errorLine() > 0) {
            m_script->clearError();
            m_scriptStatus->clear();
        }
    });
    return tab;
}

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
    if (now != names) {
        m_pages->clear();
        m_pages->addItems(names);
    }
    m_pages->setCurrentIndex(m_doc.pageIndex());
    m_actions.value(QStringLiteral("deletePage"))->setEnabled(names.size() > 1);
}

bool ReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        updateRulers();
    return QDialog::eventFilter(watched, event);
}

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
    const QString name = m_doc.fileName().isEmpty() ? QStringLiteral("новий шаблон") : QFileInfo(m_doc.fileName()).fileName();
    setWindowTitle(QStringLiteral("Конструктор звіту — %1%2").arg(name, m_doc.isModified() ? QStringLiteral(" *") : QString()));
}

void ReportDesigner::updateActions()
{
    const QList<ItemRef> &sel = m_doc.selection();
    const int objects = int(m_doc.selectedObjects().size());
    m_actions.value(QStringLiteral("undo"))->setEnabled(m_doc.undoStack().canUndo());
    m_actions.value(QStringLiteral("redo"))->setEnabled(m_doc.undoStack().canRedo());
    for (const char *name : {"cut", "copy", "toFront", "toBack"})
        m_actions.value(QLatin1String(name))->setEnabled(objects > 0);
    m_actions.value(QStringLiteral("delete"))->setEnabled(!sel.isEmpty());
    for (const QString &name : m_actions.keys())
        if (name.startsWith(QLatin1String("align.")))
            m_actions.value(name)->setEnabled(objects > 1);
    const bool band = !sel.isEmpty();
    m_actions.value(QStringLiteral("bandUp"))->setEnabled(band && sel.front().band > 0);
    m_actions.value(QStringLiteral("bandDown"))->setEnabled(band && sel.front().band + 1 < m_doc.page().bands.size());
}

void ReportDesigner::copy()
{
    const QByteArray data = m_doc.copySelection();
    if (data.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(DesignDocument::mimeType(), data);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasFormat(DesignDocument::mimeType()))
        m_doc.paste(mime->data(DesignDocument::mimeType()));
}

QString ReportDesigner::lastFolder() const
{
    if (!m_doc.fileName().isEmpty())
        return QFileInfo(m_doc.fileName()).absolutePath();
    return designerSettings().value(QStringLiteral("lastFolder"), QDir::currentPath()).toString();
}

bool ReportDesigner::save()
{
    if (m_doc.fileName().isEmpty())
        return saveAs();
    return saveTo(m_doc.fileName());
}

bool ReportDesigner::saveAs()
{
    const QString path = Dialogs::saveFileName(this, QStringLiteral("Зберегти шаблон звіту"), lastFolder(), fileFilter());
    if (path.isEmpty())
        return false;
    return saveTo(path);
}

bool ReportDesigner::saveTo(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix().isEmpty()) {
        Dialogs::error(this, QStringLiteral("Ім'я файлу «%1» не має розширення. Шаблон звіту зберігається у файл з розширенням "
                                            ".fr3, наприклад «%1.fr3».\nШаблон не збережено; зміни залишилися в конструкторі.")
                                 .arg(info.fileName()));
        return false;
    }
    const ReportTemplate saved = m_doc.report();
    try {
        writeTemplateFile(saved, path);
    } catch (const TemplateError &e) {
        Dialogs::error(this, e.message() + QStringLiteral("\nЗміни залишилися в конструкторі: збережіть шаблон в іншу теку "
                                                          "(«Зберегти як…»)."));
        return false;
    }
    m_doc.markSaved(path);
    m_report.setTemplate(saved);
    m_report.setFileName(path);
    designerSettings().setValue(QStringLiteral("lastFolder"), info.absolutePath());
    const ScriptProblem problem = design::checkScript(saved);
    if (!problem.ok) {
        m_tabs->setCurrentIndex(1);
        m_script->showError(problem.line, problem.column);
        m_scriptStatus->setText(QStringLiteral("Рядок %1, позиція %2: %3").arg(problem.line).arg(problem.column).arg(problem.message));
        Dialogs::warning(this, QStringLiteral("Шаблон збережено, але його сценарій не компілюється (рядок %1, позиція %2): %3")
                                   .arg(problem.line)
                                   .arg(problem.column)
                                   .arg(problem.message));
    }
    return true;
}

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
    m_scriptStatus->setText(QStringLiteral("Помилка: рядок %1, позиція %2: %3").arg(problem.line).arg(problem.column).arg(problem.message));
    return false;
}

void ReportDesigner::preview()
{
    // The report shows the template as designed; afterwards it holds what it held before.
    struct Restore
    {
        Report &report;
        ReportTemplate before;
        ~Restore() { report.setTemplate(std::move(before)); }
    } restore{m_report, m_report.reportTemplate()};
    m_report.setTemplate(m_doc.report());
    showReport(m_report, this);
}

void ReportDesigner::pageSettings()
{
    PageSettingsDialog dialog(m_doc.page(), this);
    if (Dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    const ReportPage changed = dialog.apply(m_doc.page());
    m_doc.editPage(QStringLiteral("Параметри сторінки"), [&](ReportPage &p) { p = changed; });
}

void ReportDesigner::editVariables()
{
    VariablesDialog dialog(m_doc.report().variables, this);
    if (Dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    const QList<ReportVariable> variables = dialog.variables();
    if (variables.size() == m_doc.report().variables.size()
        && std::equal(variables.begin(), variables.end(), m_doc.report().variables.begin(),
                      [](const ReportVariable &a, const ReportVariable &b) { return a.name == b.name && a.value == b.value; }))
        return;
    m_doc.edit(QStringLiteral("Змінні звіту"), [&](ReportTemplate &t) { t.variables = variables; });
    m_data->fill(m_report, m_doc.report());
}

bool ReportDesigner::mayClose()
{
    if (!m_doc.isModified())
        return true;
    const QString name = m_doc.fileName().isEmpty() ? QStringLiteral("новий шаблон") : QFileInfo(m_doc.fileName()).fileName();
    if (Dialogs::confirm(this, QStringLiteral("Шаблон «%1» змінено. Зберегти зміни?").arg(name)))
        return save();
    return Dialogs::confirm(this, QStringLiteral("Закрити конструктор без збереження? Зміни буде втрачено."));
}

void ReportDesigner::reject()
{
    if (m_closing || !mayClose())
        return;
    m_closing = true;
    saveSettings();
    QDialog::reject();
    m_closing = false;
}

void ReportDesigner::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !mayClose()) {
        event->ignore();
        return;
    }
    saveSettings();
    QDialog::closeEvent(event);
}

void ReportDesigner::restoreSettings()
{
    EngineSettings s = designerSettings();
    const QByteArray geometry = s.value(QStringLiteral("geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        const QRect screen = (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        resize(screen.size() * 0.9);
    }
    m_surface->setZoom(s.value(QStringLiteral("zoom"), 1.0).toDouble());
    updateRulers();
}

void ReportDesigner::saveSettings()
{
    EngineSettings s = designerSettings();
    s.setValue(QStringLiteral("geometry"), saveGeometry());
    s.setValue(QStringLiteral("zoom"), m_surface->zoom());
}

void designReport(Report &report, QWidget *parent)
{
    ReportDesigner designer(report, parent);
    Dialogs::showModal(designer);
}

} // namespace platform::report::design
