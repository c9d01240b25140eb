/*
 * Edits the parameters of one section at a time, next to the list of sections. LoadValues copies
 * the current section's rows into the value list and remembers which section they belong to;
 * storing goes back to that section even if the grid's cursor has moved on. Selecting in the grid
 * stores and reloads, losing activation or closing stores, and gaining activation reloads. The
 * flag m_unstored ties these together, allowing one store on deactivation for each load.
 */
#include "estimates/EdParam.h"

#include "data/Data4.h"
#include "estimates/DatasetAccess.h"
#include "estimates/ParameterValueList.h"
#include "platform/db/CursorGuard.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/HelpViewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QUrl>

TEditParam *EditParam = nullptr;

namespace {

const int kHelpTopic = 4;

} // namespace

TEditParam::TEditParam(TDM4 &dm, QString workDir, QString helpFile, QWidget *parent)
    : platform::ModeForm(parent)
    , m_dm(dm)
    , m_workDir(std::move(workDir))
    , m_helpFile(std::move(helpFile))
    , Query(dm.database(), QStringLiteral("Query"))
{
    // The global pointer follows the newest instance; the destructor clears it only if it still
    // points to the one being destroyed.
    EditParam = this;
    setObjectName(QStringLiteral("EditParam"));
    setWindowTitle(QStringLiteral("Параметри кошторису"));
    resize(1032, 776);
    setCentredOnScreen(true);

    DBGrid1 =
        new platform::DbGrid(dm.DbCostLnk, {{QStringLiteral("Name"), QStringLiteral("Найменування розділу"), 565}});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    // Two filters are needed: key events reach the grid itself, while mouse events go to its
    // viewport.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    ListEdit = new ParameterValueList;
    ListEdit->setObjectName(QStringLiteral("ListEdit"));
    ListMemo = new QPlainTextEdit;
    ListMemo->setObjectName(QStringLiteral("ListMemo"));
    ListMemo->setFrameShape(QFrame::NoFrame);
    ListMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *left = new QSplitter(Qt::Vertical);
    left->addWidget(DBGrid1);
    left->addWidget(ListEdit);
    left->setSizes({227, 549});
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(ListMemo);
    split->setSizes({589, 443});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    connect(ListEdit, &ParameterValueList::contentsChanged, this, [this] { ValuesChanged = true; });
    connect(ListEdit, &QTableWidget::cellClicked, this, [this] { platform::guarded([this] { BuildPickList(); }); });
    // Moving between columns of the same row is ignored, since the choices depend on the row
    // alone. A click on the row that is already current comes through cellClicked instead.
    connect(ListEdit, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow) {
        if (row != previousRow)
            platform::guarded([this] { BuildPickList(); });
    });
    connect(ListEdit, &QTableWidget::cellDoubleClicked, this, [this] { ListEditDblClick(); });
}

TEditParam::~TEditParam()
{
    if (EditParam == this)
        EditParam = nullptr;
}

void TEditParam::execute() { platform::Dialogs::showModal(*this); }

// Categories and notes may have been added to the collection since the editor last opened.
void TEditParam::FormShow()
{
    m_dm.refreshLookups();
    LoadValues();
}

// Returns 0 when the dataset is closed or empty, which the callers treat as no section.
int TEditParam::currentSection() const
{
    platform::Dataset &sections = m_dm.TbCostLnk;
    return sections.isActive() && !sections.isEmpty() ? integerOf(sections, "ID_CostLnk") : 0;
}

void TEditParam::LoadValues()
{
    DBGrid1->setFocus();
    // Recorded together with the rows, because the section cursor can move before the list is
    // stored.
    ShownSection = currentSection();
    m_rows = ShownSection > 0 ? loadParameterRows(m_dm) : QList<ParameterListRow>();
    {
        // Silences the list while it is refilled. Otherwise the refill would set ValuesChanged and
        // build choices for half-loaded rows; BuildPickList is called once at the end instead.
        const QSignalBlocker quiet(ListEdit);
        ListEdit->clearRows();
        for (const ParameterListRow &row : m_rows)
            ListEdit->appendRow(row.key, row.text);
        // Row -1 means no current cell, and BuildPickList then returns without doing anything.
        ListEdit->setCurrentCell(m_rows.isEmpty() ? -1 : 0, 1);
    }
    ValuesChanged = false;
    m_unstored = true;
    BuildPickList();
}

// Writes to whichever section is current, so the shown section must be current when this is
// called; storeShownSection sees to that.
void TEditParam::StoreValues()
{
    storeParameterTexts(m_dm, ListEdit->values());
    ValuesChanged = false;
}

void TEditParam::storeShownSection()
{
    const int current = currentSection();
    if (ShownSection <= 0)
        return;
    if (current == ShownSection) {
        StoreValues();
        return;
    }
    platform::Dataset &sections = m_dm.TbCostLnk;
    const QString key = QStringLiteral("ID_CostLnk");
    // Puts the section cursor back when the scope ends, also if storing throws. If the shown
    // section can no longer be found, nothing is stored.
    const platform::CursorGuard back(sections, key);
    if (sections.locate(key, ShownSection))
        StoreValues();
}

void TEditParam::BuildPickList()
{
    const int row = ListEdit->currentRow();
    // The table may have no current row, or one that m_rows does not cover, and m_rows is indexed
    // just below.
    if (row < 0 || row >= m_rows.size())
        return;
    const ParameterChoices built = buildParameterChoices(m_dm, Query, m_rows[row].parameter);
    ListEdit->setChoices(row, built.choices);
    ListMemo->setPlainText(built.explanation);
    // The editor opens only if the list already has the focus, so loading a section from the grid
    // does not pull the focus away from it.
    if (ListEdit->hasFocus())
        ListEdit->editCurrentValue();
}

void TEditParam::DBGrid1MouseUp()
{
    // Text still in an open cell editor has to reach the list first; otherwise neither the
    // ValuesChanged test nor the store would see it.
    ListEdit->commitTyping();
    if (currentSection() != ShownSection || ValuesChanged) {
        try {
            storeShownSection();
        } catch (...) {
            // The list follows the section list even when the values could not be stored.
            LoadValues();
            // The reload has already happened, so the error is reported over a list that matches
            // the selected section.
            throw;
        }
    }
    LoadValues();
}

void TEditParam::ListEditDblClick()
{
    const QString text = ListEdit->value(ListEdit->currentRow());
    if (!text.contains(QLatin1Char('.')))
        return;
    // A document named in a value opens in the program the desktop gives its kind; a bare
    // name is looked for in the working folder. Never through a command line.
    const QUrl url = QUrl::fromUserInput(text, m_workDir, QUrl::AssumeLocalFile);
    // A local path must exist to be opened; a value that merely contains a dot, such as 12.5,
    // normally names no file and is ignored.
    if (url.isValid() && (!url.isLocalFile() || QFileInfo::exists(url.toLocalFile())))
        QDesktopServices::openUrl(url);
}

bool TEditParam::event(QEvent *event)
{
    // Reloading on activation picks up changes made elsewhere and sets m_unstored again, so the
    // next deactivation stores once more.
    if (event->type() == QEvent::WindowActivate)
        platform::guarded([this] { LoadValues(); });
    else if (event->type() == QEvent::WindowDeactivate && isVisible())
        deactivated();
    return platform::ModeForm::event(event);
}

// Once per loading: the error box of a store that failed, and the hiding of a closed window,
// take the activation away again and must not store (and tell) the same list twice.
void TEditParam::deactivated()
{
    if (!m_unstored)
        return;
    // Cleared before the store, because an error box shown by it deactivates this window and leads
    // back here.
    m_unstored = false;
    ListEdit->commitTyping();
    platform::guarded([this] { storeShownSection(); });
    Query.close();
}

bool TEditParam::eventFilter(QObject *watched, QEvent *event)
{
    // Releases are used rather than presses, since by then the grid has moved to the new section.
    const bool released = (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease)
        || (watched == DBGrid1 && event->type() == QEvent::KeyRelease);
    if (released)
        platform::guarded([this] { DBGrid1MouseUp(); });
    return platform::ModeForm::eventFilter(watched, event);
}

void TEditParam::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        platform::HelpViewer::showTopic(m_helpFile, kHelpTopic);
        return;
    }
    platform::ModeForm::keyPressEvent(event);
}

// Closing stores at once: the desktop may tell of the lost activation only after the caller
// has gone on to calculate.
void TEditParam::done(int result)
{
    // Called before the base class hides the window; the deactivation that follows finds
    // m_unstored cleared and does nothing.
    deactivated();
    platform::ModeForm::done(result);
}
