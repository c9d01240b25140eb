#include "reference/ListWindow.h"

#include "data/Data4.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/CommandIcons.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbNavigator.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/HelpViewer.h"
#include "platform/widgets/Mnemonics.h"
#include "reference/EstimateUse.h"
#include "reference/ReferenceWindows.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The main window's pictures for the same commands.
constexpr const char *kDeleteIcon = "edit-delete";
constexpr const char *kCreateIcon = "document-new";
constexpr const char *kChangeIcon = "document-edit";
constexpr const char *kChooseIcon = "dialog-ok-apply";

} // namespace

TListWindow::TListWindow(ReferenceWindows &windows, ListConfig config, QWidget *parent)
    : ModeForm(parent)
    , m_windows(windows)
    , m_config(std::move(config))
{
    setWindowTitle(m_config.caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar6 = new QToolBar(this);
    ToolBar6->setObjectName(QStringLiteral("ToolBar6"));
    ToolBar6->setIconSize(QSize(16, 16));
    layout->addWidget(ToolBar6);
    addTool(QStringLiteral("ToolButton1"), QStringLiteral("Видалити"), kDeleteIcon, [this] { ToolButton1Click(); });
    DBNavigator = new platform::DbNavigator(*m_config.source, ToolBar6);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    ToolBar6->addWidget(DBNavigator);
    addTool(QStringLiteral("ToolButton3"), QStringLiteral("Створити"), kCreateIcon, [this] { ToolButton3Click(); });
    addTool(QStringLiteral("ToolButton26"), QStringLiteral("Змінити"), kChangeIcon, [this] { ToolButton26Click(); });
    addToolSeparator(QStringLiteral("ToolButton4"));
    addTool(QStringLiteral("ToolButton2"), QStringLiteral("Обрати"), kChooseIcon, [this] { ToolButton2Click(); });

    DBGrid1 = new platform::DbGrid(*m_config.source, m_config.columns, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The names, last, take what a wider window gives.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    if (editsInGrid()) {
        DBGrid1->setReadOnly(false);
        DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    } else {
        DBGrid1->setReadOnly(true);
    }
    if (m_config.pane == ListConfig::Pane::None) {
        layout->addWidget(DBGrid1, 1);
    } else {
        const bool beside = m_config.pane == ListConfig::Pane::NoteBeside;
        auto *split = new QSplitter(beside ? Qt::Horizontal : Qt::Vertical, this);
        auto *memo =
            new platform::DbMemo(*m_config.source, beside ? QStringLiteral("Note") : QStringLiteral("Name"), split);
        memo->setReadOnly(true);
        split->addWidget(DBGrid1);
        split->addWidget(memo);
        split->setStretchFactor(0, 1);
        layout->addWidget(split, 1);
    }
    // Wide enough at first for the columns at their widths, so that none is scrolled out of view.
    int columns = DBGrid1->verticalHeader()->width() + DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
        + 2 * DBGrid1->frameWidth();
    for (int i = 0; i < DBGrid1->model()->columnCount(); ++i)
        columns += DBGrid1->columnWidth(i);
    resize(std::max(600, columns), 400);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    layout->addWidget(status);

    // The grid's commands again, their shortcuts acting while the grid has the focus. Enter
    // chooses, except in a grid whose cells are edited, where it keeps its meaning.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem4 = addMenuItem(QStringLiteral("MenuItem4"), QStringLiteral("Створити"), Qt::CTRL | Qt::Key_N,
                            [this] { ToolButton3Click(); });
    MenuItem4->setIcon(platform::commandIcon(kCreateIcon));
    MenuItem5 = addMenuItem(QStringLiteral("MenuItem5"), QStringLiteral("Змінити"), Qt::CTRL | Qt::Key_E,
                            [this] { ToolButton26Click(); });
    MenuItem5->setIcon(platform::commandIcon(kChangeIcon));
    MenuItem6 = addMenuItem(QStringLiteral("MenuItem6"), QStringLiteral("Видалити"), Qt::CTRL | Qt::Key_D,
                            [this] { ToolButton1Click(); });
    MenuItem6->setIcon(platform::commandIcon(kDeleteIcon));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(editsInGrid() ? QStringLiteral("N4") : QStringLiteral("N1"));
    N3 = addMenuItem(QStringLiteral("N3"), QStringLiteral("Обрати"),
                     editsInGrid() ? QKeySequence() : QKeySequence(Qt::Key_Return), [this] { ToolButton2Click(); });
    N3->setIcon(platform::commandIcon(kChooseIcon));
    platform::giveMnemonics(PopupMenu1);
    if (!editsInGrid()) {
        // Both keys called Enter choose.
        auto *enter = new QAction(DBGrid1);
        enter->setShortcut(Qt::Key_Enter);
        enter->setShortcutContext(Qt::WidgetShortcut);
        connect(enter, &QAction::triggered, this, [this] { platform::guarded([this] { ToolButton2Click(); }); });
        DBGrid1->addAction(enter);
    }
    DBGrid1->setContextMenu(PopupMenu1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { platform::guarded([this] { DBGrid1DblClick(); }); });
}

QToolButton *TListWindow::addTool(const QString &name, const QString &hint, const char *icon, std::function<void()> run)
{
    QAction *action = ToolBar6->addAction(platform::commandIcon(icon), hint);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { platform::guarded(run); });
    auto *button = qobject_cast<QToolButton *>(ToolBar6->widgetForAction(action));
    button->setObjectName(name);
    button->setFixedHeight(23);
    return button;
}

void TListWindow::addToolSeparator(const QString &name) { ToolBar6->addSeparator()->setObjectName(name); }

QAction *TListWindow::addMenuItem(const QString &name, const QString &text, const QKeySequence &shortcut,
                                  std::function<void()> run)
{
    QAction *action = PopupMenu1->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { platform::guarded(run); });
    DBGrid1->addAction(action);
    return action;
}

QString TListWindow::showAsIs()
{
    platform::Dialogs::showModal(*this);
    return Hint;
}

platform::Dataset &TListWindow::dataset() const { return m_config.source->dataset(); }

platform::ModeForm *TListWindow::card()
{
    if (!m_card && m_config.makeCard)
        m_card = m_config.makeCard(this);
    return m_card;
}

// An empty list is of no use to look at: its first row is made at once. What other users
// changed on the server shows when the list opens.
void TListWindow::FormShow()
{
    DBGrid1->setFocus();
    dataset().refresh();
    if (dataset().isEmpty())
        ToolButton3Click();
}

void TListWindow::ToolButton3Click()
{
    platform::ModeForm *form = card();
    dataset().append();
    if (form)
        form->showWithMode(platform::ModeWord::New);
}

void TListWindow::ToolButton26Click()
{
    if (editsInGrid()) {
        dataset().edit(); // on an empty table this starts a new row, as the grid expects
        return;
    }
    if (dataset().isEmpty())
        return;
    platform::ModeForm *form = card();
    dataset().edit();
    form->showWithMode(platform::ModeWord::Edit);
}

void TListWindow::ToolButton1Click()
{
    platform::Dataset &rows = dataset();
    if (rows.isEmpty())
        return;
    const QString text = rows.fieldByName(m_config.deleteField).asString();
    QString use;
    if (!m_config.estimateLink.isEmpty()) {
        use = estimateUseNote(estimatesUsing(m_windows.dm().database().connection(), m_config.estimateLink,
                                             rows.fieldByName(m_config.estimateLink).value()));
    }
    if (platform::Dialogs::confirm(this, use + m_config.deletePrompt + text + QStringLiteral(" ?")))
        rows.deleteRecord();
}

void TListWindow::ToolButton2Click()
{
    if (dataset().isEmpty())
        return;
    Hint = platform::ModeWord::Ok;
    accept();
}

// The mode word is compared exactly: only "Select" makes a double click choose.
void TListWindow::DBGrid1DblClick()
{
    if (Hint == platform::ModeWord::Select)
        ToolButton2Click();
    else
        ToolButton26Click();
}

void TListWindow::done(int result)
{
    // A row typed into the grid is saved with the window; one that cannot be keeps it open.
    if (editsInGrid() && !DBGrid1->finishRow())
        return;
    if (Hint != platform::ModeWord::Ok)
        Hint = platform::ModeWord::Cancel;
    ModeForm::done(result);
}

void TListWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && m_config.helpTopic > 0) {
        platform::HelpViewer::showTopic(m_windows.helpFile(), m_config.helpTopic);
        return;
    }
    ModeForm::keyPressEvent(event);
}
