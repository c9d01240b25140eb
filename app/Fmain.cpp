/*
 * Holds the main window: the register of estimates on top, the sections, parameters and values of
 * the current one below, and the commands over them. The constructor builds what needs no data;
 * attachData() must follow before a command runs, as it sets the data module, the reference
 * windows and the report that the handlers use. The handlers work on the current record of TbCost
 * and leave the calculation, printing and lists to other modules. Much of the rest keeps the thin
 * sort buttons over the grid's columns. The card, the parameter editor and the search window are
 * made at first use and then kept.
 */
#include "app/Fmain.h"

#include "app/FHistory.h"
#include "app/FImport.h"
#include "app/MainCommands.h"
#include "app/RegisterCopies.h"
#include "app/SectionPick.h"
#include "app/Support.h"
#include "data/Data4.h"
#include "data/EstimateCopy.h"
#include "data/StaleSums.h"
#include "estimates/CardParameters.h"
#include "estimates/Composition.h"
#include "estimates/EdCost.h"
#include "estimates/EdParam.h"
#include "estimates/EstimateCalculation.h"
#include "estimates/EstimateCommands.h"
#include "estimates/FSeekCost.h"
#include "helpers/PluralForm.h"
#include "platform/report/Report.h"
#include "platform/sheet/DatasetSheet.h"
#include "platform/widgets/DatasetModel.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbNavigator.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/MenuBarWalk.h"
#include "platform/widgets/Mnemonics.h"
#include "platform/widgets/PaneCycle.h"
#include "reference/ListCommands.h"
#include "reference/LstTemplate.h"
#include "reference/ReferenceWindows.h"
#include "reporting/DesignCommands.h"
#include "reporting/EstimatePrinting.h"
#include "reporting/PrintCommands.h"
#include "reporting/ReportDatasets.h"
#include "reporting/frxOriLib.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TMain *Main = nullptr;

namespace {

// ORDER: the sort buttons lie over the register's indicator column and its first six columns,
// in this order.
struct SortButton
{
    const char *name;
    const char *hint;
    // SortCost() appends this to its Select as it stands, so it must be a whole clause.
    const char *order;
};
// The index ties several places together: entry i gets Ctrl+(i+1), and from entry 1 on it lies
// over grid column i - 1, whose header presses it. A change here has to be matched by the column
// order in attachData().
const SortButton kSortButtons[] = {
    {"sbSortID", "Сортування по порядку створення", "Order By ID_Cost"},
    {"sbSortNumber", "Сортування по номеру", "Order By Cost_Number"},
    {"sbSortDate", "Сортування по даті", "Order By Cost_Date"},
    {"sbSortName", "Сортування по замовнику", "Order By Cust_Name"},
    {"sbSortAddress", "Сортування за адресою земельної ділянки", "Order By Address"},
    {"sbSortArea", "Сортування за площею", "Order By Area"},
    {"sbSortSum", "Сортування за сумою кошториса", "Order By Sum_Full"},
};

// How long a message said in passing stays in the status bar, in milliseconds.
constexpr int kPassingMessageTime = 15000;

// The datasets the start-up opens, in its order: Save refreshes and then flushes them.
QList<platform::Dataset *> savedDatasets(TDM4 &dm)
{
    // TbCost stands before TbCostLnk, TbCostParam and TbCostValue, so the estimates are read again
    // before the rows that belong to them.
    return {&dm.TbService, &dm.TbServiceLst,  &dm.TsServiceLst,     &dm.TbServiceLnk,    &dm.TbSrvCat,
            &dm.TsSrvCat,  &dm.TbSrvParam,    &dm.TsSrvParam,       &dm.TbSrvTable,      &dm.TbSrvNote,
            &dm.TsSrvNote, &dm.TbListService, &dm.TbListServiceLnk, &dm.TbTypeParameter, &dm.TbCost,
            &dm.TbCostLnk, &dm.TbCostParam,   &dm.TbCostValue};
}

// The report of the register's current estimate is named after it.
QString currentEstimateName(TDM4 &dm)
{
    platform::Dataset &cost = dm.TbCost;
    // An empty register has no record to read the number from, so an empty number goes in its
    // place.
    return estimateReportName(cost.isEmpty() ? QString() : cost.fieldByName(QStringLiteral("Cost_Number")).asString());
}

} // namespace

TMain::TMain(QWidget *parent)
    : QMainWindow(parent)
{
    Main = this;
    WorkDir = QDir::currentPath();
    setWindowTitle(QStringLiteral("Варнела 1.0.1.0 LT"));
    // Turns the backslash of the joined path into a slash: "/home/work\\smeta.hlp" becomes
    // "/home/work/smeta.hlp".
    HelpFile = QString(WorkDir + QStringLiteral("\\smeta.hlp")).replace(QLatin1Char('\\'), QLatin1Char('/'));
    resize(1024, 768);

    // The commands are declared first, because the tool bar and the menus place them by their
    // handler names.
    m_commands.declare(mainCommands(*this));
    buildToolBar();
    buildMenus();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sortStrip = new QWidget(central);
    // The same 11 pixels as the buttons' height in buildSortStrip() and placeSortButtons().
    m_sortStrip->setFixedHeight(11);
    buildSortStrip(m_sortStrip);
    layout->addWidget(m_sortStrip);
    // Empty until attachData() puts the grids in.
    m_registerSplit = new QSplitter(Qt::Vertical, central);
    m_registerSplit->setChildrenCollapsible(false);
    layout->addWidget(m_registerSplit, 1);
    setCentralWidget(central);

    auto *status = statusBar();
    const int widths[] = {100, 150, 150, 150};
    // Panel i takes its text from kSupportPanels[i] and its width from widths[i], so both need
    // four entries.
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(kSupportPanels[i], status);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(widths[i]);
        // Added as ordinary widgets, not permanent ones, so a message shown in the status bar
        // covers them for its time.
        status->addWidget(panel);
    }
    auto *last = new QLabel(status);
    last->setFixedWidth(50);
    status->addWidget(last);
}

TMain::~TMain()
{
    // A window made later may have taken the pointer over; it is cleared just when it still points
    // here.
    if (Main == this)
        Main = nullptr;
}

// Finds the window's own actions that share the command's object name, as one command may stand in
// several places. The handler must be a declared one, since its entry is used without a check.
QList<QAction *> TMain::commandActions(const QString &handler) const
{
    QList<QAction *> actions;
    for (QAction *a : findChildren<QAction *>(m_commands[handler]->objectName(), Qt::FindDirectChildrenOnly))
        actions << a;
    return actions;
}

// In their order, by handler; "" is a separator.
void TMain::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Команди"));
    // attachData() finds the bar again by this name.
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(22, 22)); // the size the icon set is drawn for
    m_commands.place(bar, {"nCostDeleteClick"});
    // The navigator needs the register's data source: it takes this place once the data exists.
    m_navigatorAction = bar->addWidget(new QWidget(bar));
    m_commands.place(bar,
                     {"nCostAppendClick", "nCostCopyClick", "nCostEditClick", "", "N19Click", "tbSaveClick",
                      "nRefreshClick", "nCalcClick", "nEditParamClick", "", "nPrintSmetaClick", "nFROpenClick",
                      "nFREditClick", "", "nListServiceClick", "nListTemplateClick"});
}

void TMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    m_commands.place(bar->addMenu(QStringLiteral("Кошторис")),
                     {"nCostAppendClick", "nCostCopyClick", "nCostEditClick", "nCostDeleteClick", "", "nRefreshClick",
                      "", "nImportClick", "nCostExcelClick", "", "nBackupClick", "nRestoreClick", "", "nHistoryClick"});
    m_commands.place(bar->addMenu(QStringLiteral("Пошук")), {"N19Click", "N20Click"});
    // Two commands stand on the bar itself, in words without pictures.
    m_commands.place(bar, {"nCalcClick"}, kMenuBar);
    m_commands.place(bar->addMenu(QStringLiteral("Списки")), {"nListServiceClick", "nListTemplateClick", "N1Click"});
    m_commands.place(bar->addMenu(QStringLiteral("Друк")),
                     {"nPrintSmetaClick", "", "nFROpenClick", "nFREditClick", "nFRCreateClick"});
    m_commands.place(bar, {"N13Click"}, kMenuBar);
    // The two context menus are built here but wait for attachData() to give them to their grids.
    pMenuCost = new QMenu(this);
    pMenuCost->setObjectName(QStringLiteral("pMenuCost"));
    m_commands.place(pMenuCost,
                     {"nCostAppendClick", "nCostCopyClick", "nCostEditClick", "nCostDeleteClick", "", "nEditParamClick",
                      "nCalcClick", "nPrintSmetaClick", "", "nRefreshClick", "", "nHistoryClick"},
                     kRegisterMenu);
    pMenuCostLnk = new QMenu(this);
    pMenuCostLnk->setObjectName(QStringLiteral("pMenuCostLnk"));
    m_commands.place(pMenuCostLnk, {"N4Click", "", "N5Click", "N6Click", "", "nEditParamClick"}, kSectionMenu);
    // Comes after the menus are filled, so that the letters are given out among all their items.
    for (QWidget *menu : std::initializer_list<QWidget *>{bar, pMenuCost, pMenuCostLnk})
        platform::giveMnemonics(menu);
    platform::walkMenusOnly(bar);
    // Lets eventFilter() stop the bar's empty status tips.
    bar->installEventFilter(this);
    // F10 reaches the menu bar, as on other desktops.
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, bar,
            [bar] { bar->setActiveAction(bar->actions().constFirst()); });
}

// The buttons get no layout: placeSortButtons() sets their places by hand, to follow the grid's
// columns.
void TMain::buildSortStrip(QWidget *strip)
{
    m_sortGroup = new QButtonGroup(this);
    // With one button checked at a time, SortCost() finds a single order to use.
    m_sortGroup->setExclusive(true);
    for (const SortButton &b : kSortButtons) {
        auto *button = new QToolButton(strip);
        button->setObjectName(QString::fromLatin1(b.name));
        // Ctrl+1 to Ctrl+7 press the buttons in their order from the left. The button's own
        // shortcut would take the keyboard from the register: a window's key clicks it instead.
        const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_1 + m_sortButtons.size()));
        button->setToolTip(
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(b.hint), key.toString(QKeySequence::NativeText)));
        connect(new QShortcut(key, this), &QShortcut::activated, button, &QToolButton::click);
        button->setCheckable(true);
        button->setFixedHeight(11);
        m_sortGroup->addButton(button);
        // Appended after the key is made from the list's size: the first button sees size 0 and
        // gets Ctrl+1. The list index must stay equal to the index in kSortButtons.
        m_sortButtons << button;
        // An exception must not pass through Qt's event loop, so the sort runs inside guarded().
        connect(button, &QToolButton::clicked, this, [this] { platform::guarded([this] { SortCost(); }); });
    }
    // setChecked() does not emit clicked, so no sort runs here, where there is no data module yet.
    // inDateOrder() goes by this mark alone and takes the register to be in date order while it is
    // set.
    sortButton(QStringLiteral("sbSortDate"))->setChecked(true);
    strip->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); background: palette(button); }"
                                        "QToolButton:checked { background: palette(highlight); }"));
}

bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    // The bar's commands have no tip to show: the empty one it sends as it lets such an item go
    // would wipe out what the command has just said.
    if (watched == menuBar() && event->type() == QEvent::StatusTip)
        return static_cast<QStatusTipEvent *>(event)->tip().isEmpty();
    // Comes from the menu bar and, after attachData(), from the register grid, its viewport and
    // its row header. The event itself is passed on.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
        placeSortButtons();
    return QMainWindow::eventFilter(watched, event);
}

// Gives null for an unknown name. The callers use the result unchecked, so the names they ask for
// must stand in kSortButtons.
QToolButton *TMain::sortButton(const QString &name) const
{
    for (QToolButton *b : m_sortButtons) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

// Each button lies over the column it sorts, wherever the user has dragged that column's edge.
void TMain::placeSortButtons()
{
    // The menu bar's events arrive here before attachData() has made the grid.
    if (!DBGridCost)
        return;
    // Both points are taken in the window's coordinates; their difference is where the grid's
    // cells begin, seen from the strip.
    const QPoint origin = DBGridCost->viewport()->mapTo(this, QPoint(0, 0)) - m_sortStrip->mapTo(this, QPoint(0, 0));
    const int indicator = DBGridCost->verticalHeader()->width();
    // The first button covers the row header: with cells from x = 20 and a header 18 wide it runs
    // from 2 to 20.
    m_sortButtons[0]->setGeometry(origin.x() - indicator, 0, indicator, 11);
    QHeaderView *header = DBGridCost->horizontalHeader();
    for (int i = 1; i < m_sortButtons.size(); ++i) {
        const int column = i - 1;
        // A column at 82 with width 94 gets a button at origin + 84, 90 wide, which leaves a gap
        // of 2 on both sides. The width never falls below 4, so a very narrow column keeps
        // something to click. The viewport position includes the scrolling, so the buttons move
        // along with the columns.
        m_sortButtons[i]->setGeometry(origin.x() + header->sectionViewportPosition(column) + 2, 0,
                                      std::max(header->sectionSize(column) - 4, 4), 11);
    }
}

// What is being typed into the grids is saved with the window, as when its row is left; a row
// that cannot be saved keeps the program open.
void TMain::closeEvent(QCloseEvent *event)
{
    // The grids are null when the window closes before attachData(). The first row that cannot be
    // saved ends the walk; the grids before it have been saved by then.
    for (platform::DbGrid *grid : {DBGridCost, DBGridCostLnk, DBGridCostParam, DBGridCostValue}) {
        if (grid && !grid->finishRow()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

// Joins the window to the data module and builds everything that needs a data source. The window
// keeps a pointer to dm, so dm has to outlive its use here.
void TMain::attachData(TDM4 &dm)
{
    m_dm = &dm;
    m_reference = std::make_unique<ReferenceWindows>(dm, HelpFile, this);
    auto *bar = findChild<QToolBar *>(QStringLiteral("ToolBar"));
    auto *navigator = new platform::DbNavigator(dm.DbCost, bar);
    // The navigator goes in before the empty placeholder and the placeholder then goes out, which
    // leaves the navigator in the same place among the buttons.
    bar->insertWidget(m_navigatorAction, navigator);
    bar->removeAction(m_navigatorAction);

    // ORDER: column i belongs under sort button i + 1, so the number column lies under
    // sbSortNumber, the date column under sbSortDate and so on.
    DBGridCost = new platform::DbGrid(
        dm.DbCost,
        platform::withTitlesCentered({{QStringLiteral("Cost_Number"), QStringLiteral("Номер"), 82},
                                      {QStringLiteral("Cost_Date"), QStringLiteral("Дата"), 94},
                                      {QStringLiteral("Cust_Name"), QStringLiteral("Замовник"), 305},
                                      {QStringLiteral("Address"), QStringLiteral("Адреса земельної ділянки"), 292},
                                      {QStringLiteral("Area"), QStringLiteral("Площа, кв.м"), 88},
                                      {QStringLiteral("Sum"), QStringLiteral("Сума, грн."), 93}}));
    DBGridCost->setObjectName(QStringLiteral("DBGridCost"));
    // A sum whose value lines changed since it was written shows greyed, and says why.
    DBGridCost->datasetModel()->setRemark(QStringLiteral("Sum"), [&dm](int row) {
        return dm.sumIsStaleAt(row) ? QString::fromUtf8(kStaleSumHint) : QString();
    });
    // The marks live in the data module and can change without a change of the register's rows, so
    // the grid's model is told separately.
    connect(&dm, &TDM4::sumMarksChanged, DBGridCost->datasetModel(), &platform::DatasetModel::remarksChanged);
    DBGridCostLnk = new platform::DbGrid(dm.DbCostLnk,
                                         {{QStringLiteral("Number"), QStringLiteral("Номер"), 50},
                                          {QStringLiteral("Name"), QStringLiteral("Назва разділу"), 380}});
    DBGridCostLnk->setObjectName(QStringLiteral("DBGridCostLnk"));
    DBGridCostParam = new platform::DbGrid(dm.DbCostParam,
                                           {{QStringLiteral("Number"), QStringLiteral("Номер"), 50},
                                            {QStringLiteral("Name"), QStringLiteral("Назва параметру"), 380},
                                            {QStringLiteral("PValue"), QStringLiteral("Значення")}});
    DBGridCostParam->setObjectName(QStringLiteral("DBGridCostParam"));
    DBGridCostValue = new platform::DbGrid(dm.DbCostValue,
                                           {{QStringLiteral("Name"), QStringLiteral("Найменування значення"), 310},
                                            {QStringLiteral("ID_TypeCalc"), QStringLiteral("Вид")},
                                            {QStringLiteral("A"), QString()},
                                            {QStringLiteral("ParamA"), QStringLiteral("Параметр")},
                                            {QStringLiteral("DaysA"), QStringLiteral("Людино/дні")},
                                            {QStringLiteral("B"), QString()},
                                            {QStringLiteral("ParamB"), QStringLiteral("Параметр")},
                                            {QStringLiteral("DaysB"), QStringLiteral("Людино/дні")},
                                            {QStringLiteral("Formula"), QStringLiteral("Формула"), 130},
                                            {QStringLiteral("Kof"), QStringLiteral("Коефіцієнт")}});
    DBGridCostValue->setObjectName(QStringLiteral("DBGridCostValue"));

    // Made without parents: the splitter each one is added to takes it over, up to
    // m_registerSplit. The sections and parameters stand side by side above the values.
    m_sectionSplit = new QSplitter(Qt::Horizontal);
    m_sectionSplit->addWidget(DBGridCostLnk);
    m_sectionSplit->addWidget(DBGridCostParam);
    m_sectionSplit->setSizes({465, 540});
    m_bottomSplit = new QSplitter(Qt::Vertical);
    m_bottomSplit->addWidget(m_sectionSplit);
    m_bottomSplit->addWidget(DBGridCostValue);
    m_bottomSplit->setSizes({133, 120});
    m_registerSplit->addWidget(DBGridCost);
    m_registerSplit->addWidget(m_bottomSplit);
    // When the window grows, the added height goes to the register and not to the panes below it.
    m_registerSplit->setStretchFactor(0, 1);
    m_registerSplit->setSizes({400, 253});

    DBGridCost->setContextMenu(pMenuCost);
    DBGridCostLnk->setContextMenu(pMenuCostLnk);
    // The program's script functions, which the templates call, come with the report component.
    frxOriLibInitialization();
    // One report object serves the print and design commands alike.
    frxReport = std::make_unique<platform::report::Report>();
    addReportDatasets(*frxReport, dm);

    // A column's header sorts by it, as the sort button over it does.
    DBGridCost->horizontalHeader()->setSectionsClickable(true);
    connect(DBGridCost->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Button 0 belongs to the row header, hence the shift by one. The click checks the button
        // and sorts, so the header and the button cannot disagree. A column with no button is
        // ignored.
        if (column + 1 < m_sortButtons.size())
            m_sortButtons[column + 1]->click();
    });
    // Resizing a column, scrolling sideways and moving the splitter each shift the columns against
    // the strip, so each one places the buttons again.
    connect(DBGridCost->horizontalHeader(), &QHeaderView::sectionResized, this, &TMain::placeSortButtons);
    connect(DBGridCost->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TMain::placeSortButtons);
    connect(m_registerSplit, &QSplitter::splitterMoved, this, &TMain::placeSortButtons);
    // Three filters, since the grid, its cells and its row header are separate widgets that move
    // and change size on their own.
    DBGridCost->installEventFilter(this);
    DBGridCost->viewport()->installEventFilter(this);
    DBGridCost->verticalHeader()->installEventFilter(this);
    placeSortButtons();
    new platform::PaneCycle(this, {DBGridCost, DBGridCostLnk, DBGridCostParam, DBGridCostValue});
    // The keyboard starts in the register.
    DBGridCost->setFocus();
}

// Opens the register again in the order of the checked button and goes back to the estimate that
// was current. It needs the data module, so it must not run before attachData().
void TMain::SortCost()
{
    platform::Dataset &cost = m_dm->TbCost;
    // 0 stands for no estimate to return to, as when the register is closed.
    const int id = cost.isActive() ? cost.fieldByName(QStringLiteral("ID_Cost")).asInteger() : 0;
    QString order;
    for (int i = 0; i < m_sortButtons.size(); ++i) {
        if (m_sortButtons[i]->isChecked())
            order = QString::fromLatin1(kSortButtons[i].order);
    }
    // The query is closed before its text changes. With the address button checked the new text
    // ends in "Order By Address".
    m_dm->TbCost.close();
    m_dm->TbCost.setSql(QStringLiteral("Select * \nFrom Cost \n") + order);
    m_dm->TbCost.open();
    // Opening the query again loses the place in it, so the estimate is looked up by its key,
    // which does not depend on the order.
    if (id > 0)
        m_dm->TbCost.locate(QStringLiteral("ID_Cost"), id);
}

// Every change to the register is made in date order.
void TMain::inDateOrder()
{
    QToolButton *date = sortButton(QStringLiteral("sbSortDate"));
    if (!date->isChecked()) {
        // Checking the button from code does not emit clicked, so the sort is called by hand, and
        // runs once.
        date->setChecked(true);
        SortCost();
    }
}

// The card is made at the first command that needs it and reused until the window goes.
TNewCost &TMain::card()
{
    if (!m_card)
        m_card = std::make_unique<TNewCost>(*m_dm);
    return *m_card;
}

// Adds a record, lets the user fill it in the card and, when the card ends with Ok, goes on to the
// choice of a template.
void TMain::nCostAppendClick()
{
    inDateOrder();
    // Fetched before the append: if the card could not be made, the register would not be left
    // with an unfinished record.
    TNewCost &c = card();
    m_dm->TbCost.append();
    if (c.showWithMode(platform::ModeWord::New) == platform::ModeWord::Ok)
        OfferTemplate();
}

// The copy is made whole and then shown in the card; cancelling the card keeps it, as it keeps
// a new estimate that was saved.
void TMain::nCostCopyClick()
{
    inDateOrder();
    platform::Dataset &cost = m_dm->TbCost;
    if (cost.isEmpty())
        return;
    // Settles a row still being edited before the copy is made, so that the copy starts from what
    // the user sees.
    cost.checkBrowseMode();
    const int copy = copyEstimate(*m_dm, cost.fieldByName(QStringLiteral("ID_Cost")).asInteger());
    // The register has to be read again first: locate() finds just the rows the dataset holds, and
    // the copy was made by its own function.
    cost.refresh();
    cost.locate(QStringLiteral("ID_Cost"), copy);
    TNewCost &c = card();
    // The card expects a record already open for editing, as in nCostEditClick().
    cost.edit();
    c.showWithMode(platform::ModeWord::Edit);
}

// The card's answer is not looked at, because nothing follows an edit, unlike a new estimate.
void TMain::nCostEditClick()
{
    inDateOrder();
    TNewCost &c = card();
    m_dm->TbCost.edit();
    c.showWithMode(platform::ModeWord::Edit);
}

void TMain::nCostDeleteClick()
{
    inDateOrder();
    platform::Dataset &cost = m_dm->TbCost;
    if (cost.isEmpty())
        return;
    // Read after the sorting, so the question names the same record that deleteRecord() will
    // remove.
    const QString number = cost.fieldByName(QStringLiteral("Cost_Number")).asString();
    if (platform::Dialogs::confirm(this,
                                   QStringLiteral("Бажаєте видалити кошторис - ") + number + QStringLiteral(" ?")))
        cost.deleteRecord();
}

// Everything typed is posted, re-read and on disk: what users expect of "Зберегти".
void TMain::tbSaveClick()
{
    // All the datasets are refreshed before the first one is flushed, so what the refresh posts is
    // also in the flush.
    nRefreshClick();
    for (platform::Dataset *d : savedDatasets(*m_dm))
        d->flush();
}

// What other users added or changed on the server shows; what was typed here is posted first.
void TMain::nRefreshClick()
{
    for (platform::Dataset *d : savedDatasets(*m_dm))
        d->refresh();
}

void TMain::nHistoryClick() { showCostHistory(*m_dm, this); }

void TMain::nListServiceClick() { walkPriceCollections(*m_reference); }

void TMain::nListTemplateClick() { browseTemplates(*m_reference); }

void TMain::N1Click() { maintainParameterKinds(*m_reference); }

void TMain::nImportClick() { importWithWindow(*m_dm, this); }

// The register as the user sees it: in its order, with its shown columns at their widths.
void TMain::nCostExcelClick()
{
    // A row that cannot be saved stops the export, so the book does not differ from the grid on
    // the screen.
    if (!DBGridCost->finishRow())
        return;
    const QString path = platform::Dialogs::withSuffix(
        platform::Dialogs::saveFileName(this, QStringLiteral("Реєстр у Excel"),
                                        WorkDir + QStringLiteral("/Реєстр кошторисів.xlsx"),
                                        QStringLiteral("Книга Excel (*.xlsx)")),
        QStringLiteral("xlsx"));
    // A cancelled dialog gives an empty name, and nothing is written.
    if (path.isEmpty())
        return;
    std::vector<platform::sheet::SheetColumn> columns;
    for (const platform::GridColumn &c : DBGridCost->shownColumns())
        columns.push_back({c.field, c.title, c.width});
    platform::sheet::writeDatasetXlsx(m_dm->TbCost, columns, QStringLiteral("Реєстр кошторисів"), path);
    // Shown without a time limit, so it stays until another message replaces or clears it.
    statusBar()->showMessage(QStringLiteral("Реєстр збережено у Excel: %1").arg(QDir::toNativeSeparators(path)));
}

void TMain::nBackupClick() { statusBar()->showMessage(backupWithDialog(*m_dm, this)); }

void TMain::nRestoreClick() { statusBar()->showMessage(restoreWithDialog(*m_dm, this)); }

void TMain::N13Click() { platform::HelpViewer::showTopic(HelpFile, QStringLiteral("Варнела")); }

void TMain::N4Click() { OfferTemplate(); }

void TMain::N6Click() { deleteSelectedSection(*m_dm); }

// What was done is said in passing, where the contact panels stand, and they come back after it.
void TMain::nCalcClick()
{
    // Sections left without a price turn the result into a warning, and the message of success is
    // then not shown.
    const std::vector<UnpricedSection> unpriced = recalculateEstimate(*m_dm);
    if (!unpriced.empty()) {
        // Takes away the message of an earlier calculation, which would otherwise stand behind the
        // warning as if it were about this one.
        statusBar()->clearMessage();
        tellUnpriced(unpriced);
        return;
    }
    // With no estimate there is no number to name, so nothing is said.
    if (m_dm->TbCost.isEmpty())
        return;
    // Counts the sections of the current estimate. The count also chooses the word: 1 розділ, 3
    // розділи, 5 розділів.
    const int sections = m_dm->TbCostLnk.recordCount();
    statusBar()->showMessage(QStringLiteral("Кошторис %1 обчислено: %2 %3")
                                 .arg(m_dm->TbCost.fieldByName(QStringLiteral("Cost_Number")).asString(),
                                      QString::number(sections),
                                      pluralForm(sections, u"розділ", u"розділи", u"розділів")),
                             kPassingMessageTime);
}

void TMain::nPrintSmetaClick() { printEstimate(*frxReport, WorkDir, currentEstimateName(*m_dm), this); }

void TMain::nFROpenClick() { printWithChosenTemplate(*frxReport, WorkDir, currentEstimateName(*m_dm), this); }

void TMain::nFREditClick() { designChosenTemplate(*frxReport, WorkDir, currentEstimateName(*m_dm), this); }

void TMain::nFRCreateClick() { designNewTemplate(*frxReport, currentEstimateName(*m_dm), this); }

// Shared by a new estimate and the sections' menu. Leaving the list with anything but Ok changes
// nothing; a chosen template is composed into the current estimate, which then goes through its
// parameters, calculation and printing.
void TMain::OfferTemplate()
{
    if (m_reference->listTemplate().showWithMode(platform::ModeWord::Select) != platform::ModeWord::Ok)
        return;
    ComposeFromTemplate(*m_dm);
    completeFromTemplate();
}

// The order matters: nEditParamClick() ends with a calculation, so the printed estimate carries
// sums made from the parameters just entered.
void TMain::completeFromTemplate()
{
    nEditParamClick();
    printEstimate(*frxReport, WorkDir, currentEstimateName(*m_dm), this);
}

// However the pick ends, the sections get their parameter rows and the estimate its values.
void TMain::N5Click()
{
    pickSection(*m_reference);
    tellUnpriced(recalculateEstimate(*m_dm));
}

// Made at first use and kept, like the card.
TEditParam &TMain::parameterEditor()
{
    if (!m_editParam)
        m_editParam = std::make_unique<TEditParam>(*m_dm, WorkDir, HelpFile);
    return *m_editParam;
}

void TMain::nEditParamClick()
{
    // Runs before the editor opens, so that it shows the parameters derived from the card. What is
    // typed there then enters the calculation that follows.
    DeriveCardParameters(*m_dm);
    parameterEditor().execute();
    // The editor's result is not asked for: the estimate is calculated however the editing ended.
    tellUnpriced(CalculateEstimate(*m_dm));
}

// An empty list says nothing, so callers can pass a calculation's result straight in.
void TMain::tellUnpriced(const std::vector<UnpricedSection> &sections)
{
    if (!sections.empty())
        platform::Dialogs::warning(this, unpricedSectionsText(sections));
}

void TMain::N19Click()
{
    // The search window is kept after it closes, so that N20Click() can go on with the same
    // search.
    if (!m_seekCost)
        m_seekCost = std::make_unique<TSeekCost>(*m_dm, HelpFile);
    m_seekCost->execute();
}

void TMain::N20Click()
{
    // Before the first search there is nothing to continue, and the command does nothing.
    if (!m_seekCost)
        return;
    // The button is brought up to date with the search first, because the handler is called
    // directly and not through a click on it.
    m_seekCost->sbFindNext->setEnabled(m_seekCost->search().isOpen());
    m_seekCost->sbFindNextClick();
}
