#include "reference/ListWindow.h"

#include "data/Data4.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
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
#include <QVBoxLayout>

#include <algorithm>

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
    DBNavigator = new platform::DbNavigator(*m_config.source, ToolBar6);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));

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

    // The grid's commands, with the main window's pictures for them, on the tool bar and in the
    // popup; their keys act while the grid has the focus. Enter chooses, except in a grid whose
    // cells are edited, where it keeps its meaning.
    m_commands = std::make_unique<platform::CommandTable>(DBGrid1, Qt::WidgetShortcut);
    const QKeySequence choose = editsInGrid() ? QKeySequence() : QKeySequence(Qt::Key_Return);
    // clang-format off
    m_commands->declare({
        {.name = "ToolButton3Click", .text = "Створити", .key = Qt::CTRL | Qt::Key_N, .icon = "document-new",
         .run = platform::guardedCommand([this] { ToolButton3Click(); }), .button = "ToolButton3"},
        {.name = "ToolButton26Click", .text = "Змінити", .key = Qt::CTRL | Qt::Key_E, .icon = "document-edit",
         .run = platform::guardedCommand([this] { ToolButton26Click(); }), .button = "ToolButton26"},
        {.name = "ToolButton1Click", .text = "Видалити", .key = Qt::CTRL | Qt::Key_D, .icon = "edit-delete",
         .run = platform::guardedCommand([this] { ToolButton1Click(); }), .button = "ToolButton1"},
        {.name = "ToolButton2Click", .text = "Обрати", .key = choose, .icon = "dialog-ok-apply",
         .run = platform::guardedCommand([this] { ToolButton2Click(); }), .button = "ToolButton2"},
    });
    // clang-format on
    addTools({"ToolButton1Click"});
    ToolBar6->addWidget(DBNavigator);
    addTools({"ToolButton3Click", "ToolButton26Click", "", "ToolButton2Click"});
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_commands->place(PopupMenu1,
                      {"ToolButton3Click", "ToolButton26Click", "ToolButton1Click", "", "ToolButton2Click"});
    MenuItem4 = (*m_commands)[QStringLiteral("ToolButton3Click")];
    MenuItem5 = (*m_commands)[QStringLiteral("ToolButton26Click")];
    MenuItem6 = (*m_commands)[QStringLiteral("ToolButton1Click")];
    N3 = (*m_commands)[QStringLiteral("ToolButton2Click")];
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

void TListWindow::addCommands(const std::vector<platform::Command> &commands, const QStringList &tools)
{
    m_commands->declare(commands);
    addTools(tools);
}

void TListWindow::addTools(const QStringList &names)
{
    m_commands->place(ToolBar6, names);
    for (const QString &name : names) {
        if (!name.isEmpty())
            ToolBar6->widgetForAction((*m_commands)[name])->setFixedHeight(23);
    }
}

// Hint goes in as the last show left it, and done() keeps an Ok it finds. The returned word
// therefore tells of a choice only when Hint was something else on entry.
QString TListWindow::showAsIs()
{
    platform::Dialogs::showModal(*this);
    return Hint;
}

platform::Dataset &TListWindow::dataset() const { return m_config.source->dataset(); }

// The card is kept for the life of the window and reused for each row. With no makeCard the result
// is null, which callers serving a list edited in its grid have to allow for.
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
    // Read again before the empty test, so that rows added by others count and no new row is begun
    // needlessly.
    dataset().refresh();
    if (dataset().isEmpty())
        ToolButton3Click();
}

void TListWindow::ToolButton3Click()
{
    platform::ModeForm *form = card();
    dataset().append();
    // Without a card the appended row simply waits in the grid for the user to type into it.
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
    // makeCard is known to be set here, because the grid-edited case has already returned.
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
    // The link name is used twice, as a column of CostLnk and as a field of this list, so it must
    // exist under the same name in both.
    if (!m_config.estimateLink.isEmpty()) {
        use = estimateUseNote(estimatesUsing(m_windows.dm().database().connection(), m_config.estimateLink,
                                             rows.fieldByName(m_config.estimateLink).value()));
    }
    // The note only informs; the user may still agree. For a collection used by 3 estimates, the
    // latest numbered 12, the prompt reads "Його використовують кошториси: 3, серед них № 12."
    // and, on the next line, the question with the row's name.
    if (platform::Dialogs::confirm(this, use + m_config.deletePrompt + text + QStringLiteral(" ?")))
        rows.deleteRecord();
}

void TListWindow::ToolButton2Click()
{
    // With no current row there is nothing to hand to the caller, so the window stays open.
    if (dataset().isEmpty())
        return;
    // Set before accept(), because closing passes through done(), which would turn a word still
    // reading Select into Cancel.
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
    // A window closed without a choice still holds the word it was opened with. Callers such as
    // walkCollectionSections loop until they read Cancel, so leaving Select here would show the
    // list again without end.
    if (Hint != platform::ModeWord::Ok)
        Hint = platform::ModeWord::Cancel;
    ModeForm::done(result);
}

void TListWindow::keyPressEvent(QKeyEvent *event)
{
    // A list with topic 0 lets F1 go on to the base class like any other key.
    if (event->key() == Qt::Key_F1 && m_config.helpTopic > 0) {
        platform::HelpViewer::showTopic(m_windows.helpFile(), m_config.helpTopic);
        return;
    }
    ModeForm::keyPressEvent(event);
}
