/*
 * Builds the search window and connects its controls to m_search, which holds the matches and the
 * position among them. The checked radio button decides which of the two edits is searched for,
 * and entering an edit checks its button. Finding starts a new search, continuing steps through
 * the matches already found, and a double-click in the grid moves the register, TbCost, to the
 * chosen estimate.
 */
#include "estimates/FSeekCost.h"

#include "data/Data4.h"
#include "platform/widgets/CommandIcons.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/HelpViewer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor, so it is null while no window exists.
TSeekCost *SeekCost = nullptr;

namespace {

// The button has no parent yet; it gets one when the dialog's layout takes it in. The font is
// changed in a copy and set again, as font() gives no way to alter it in place.
QRadioButton *boldRadio(const QString &caption)
{
    auto *button = new QRadioButton(caption);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

TSeekCost::TSeekCost(TDM4 &dm, QString helpFile, QWidget *parent)
    : platform::ModeForm(parent)
    , m_dm(dm)
    , m_helpFile(std::move(helpFile))
    , m_search(dm)
{
    SeekCost = this;
    setObjectName(QStringLiteral("SeekCost"));
    setWindowTitle(QStringLiteral("Пошук"));
    resize(745, 430);

    RadioButton2 = boldRadio(QStringLiteral("Кошторис №"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // One button is checked from the start, so a search has a criterion even before an edit
    // receives the focus.
    RadioButton2->setChecked(true);
    Edit2 = new QLineEdit;
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(121);
    RadioButton5 = boldRadio(QStringLiteral("Замовник"));
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    Edit5 = new QLineEdit;
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setFixedWidth(329);
    auto *top = new QHBoxLayout;
    top->addWidget(RadioButton2);
    top->addWidget(Edit2);
    top->addSpacing(16);
    top->addWidget(RadioButton5);
    top->addWidget(Edit5);
    top->addStretch();

    // The grid is bound to a member of m_search, which therefore has to be constructed before this
    // body runs and to live as long as the grid does.
    DBGrid1 = new platform::DbGrid(
        m_search.DbSelect,
        platform::withTitlesCentered(
            {{QStringLiteral("Cost_Number"), QStringLiteral("Рахунок"), 68, true},
             {QStringLiteral("Cost_Date"), QStringLiteral("Дата"), 82, true},
             {QStringLiteral("Cust_Name"), QStringLiteral("Замовник"), 172},
             {QStringLiteral("Address"), QStringLiteral("Адреса"), 169},
             {.field = QStringLiteral("Area"), .title = QStringLiteral("Площа, кв.м"), .width = 80, .left = true},
             {.field = QStringLiteral("Sum_Full"), .title = QStringLiteral("Кошторис"), .width = 77, .left = true},
             {.field = QStringLiteral("Sum_Real"), .title = QStringLiteral("Договірна"), .width = 0, .left = true}}));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setShowGrid(false);
    DBGrid1->verticalHeader()->hide();

    sbFind = new QPushButton(QStringLiteral("&Знайти"));
    sbFind->setObjectName(QStringLiteral("sbFind"));
    sbFindNext = new QPushButton(QStringLiteral("&Продовжити пошук"));
    sbFindNext->setObjectName(QStringLiteral("sbFindNext"));
    sbClose = new QPushButton(QStringLiteral("&Відмінити"));
    sbClose->setObjectName(QStringLiteral("sbClose"));
    // QDialog would otherwise let Enter in an edit press one of these buttons on key-down, in
    // addition to the search that eventFilter starts on key release.
    for (QPushButton *b : {sbFind, sbFindNext, sbClose})
        b->setAutoDefault(false);
    sbFind->setIcon(platform::commandIcon("edit-find"));
    sbFindNext->setIcon(platform::commandIcon("go-down-search"));
    sbClose->setIcon(platform::commandIcon("dialog-cancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(sbFind);
    bottom->addWidget(sbFindNext);
    bottom->addWidget(sbClose);

    // Installing this layout and adding the others to it makes the dialog the parent, and so the
    // owner, of the widgets created above. The shared parent is also what makes the two radio
    // buttons exclude each other.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    layout->addWidget(new QStatusBar);

    connect(sbFind, &QPushButton::clicked, this, [this] { platform::guarded([this] { sbFindClick(); }); });
    connect(sbFindNext, &QPushButton::clicked, this, [this] { platform::guarded([this] { sbFindNextClick(); }); });
    connect(sbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { platform::guarded([this] { DBGrid1DblClick(); }); });
    // Only these two edits are watched here; eventFilter relies on it when it takes whatever is
    // not Edit2 for Edit5.
    for (QLineEdit *edit : {Edit2, Edit5})
        edit->installEventFilter(this);

    auto *aHelp = new QAction(this);
    aHelp->setObjectName(QStringLiteral("aHelp"));
    aHelp->setShortcut(Qt::Key_F1);
    // With the window context F1 works whichever child has the focus. The action sits in no menu,
    // so it must be added to the dialog for its shortcut to work at all.
    aHelp->setShortcutContext(Qt::WindowShortcut);
    connect(aHelp, &QAction::triggered, this, &TSeekCost::aHelpExecute);
    addAction(aHelp);
}

TSeekCost::~TSeekCost()
{
    // The check keeps a window that is destroyed late from clearing the pointer to one constructed
    // after it.
    if (SeekCost == this)
        SeekCost = nullptr;
}

void TSeekCost::execute() { platform::Dialogs::showModal(*this); }

void TSeekCost::sbFindClick()
{
    // Continuing is possible again only once find has returned; if it throws, the button stays
    // disabled until a later search succeeds.
    sbFindNext->setEnabled(false);
    if (RadioButton2->isChecked())
        m_search.find(CostSearch::By::Number, Edit2->text());
    else
        m_search.find(CostSearch::By::Customer, Edit5->text());
    sbFindNext->setEnabled(true);
}

// The edits are not read here: a text changed since the last search has no effect until sbFind is
// pressed.
void TSeekCost::sbFindNextClick() { m_search.showNext(); }

// The register goes to the row that was double-clicked; the matches stay on that row.
void TSeekCost::DBGrid1DblClick()
{
    // Before the first search the dataset may not be open, and a search may match nothing; in both
    // cases there is no ID_Cost to read and the register stays where it is.
    platform::Dataset &matches = m_search.QbSelect;
    if (matches.isActive() && !matches.isEmpty())
        m_dm.TbCost.locate(QStringLiteral("ID_Cost"), matches.fieldByName(QStringLiteral("ID_Cost")).value());
}

void TSeekCost::aHelpExecute() { platform::HelpViewer::showTopic(m_helpFile, QStringLiteral("Seek")); }

// Nothing is swallowed: each event goes on to the base class, so the edits still handle their
// focus and keys as usual.
bool TSeekCost::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking or tabbing into Edit5, for example, checks RadioButton5, and the next search then
    // goes by customer even if Edit2 still holds a number.
    if (event->type() == QEvent::FocusIn) {
        (watched == Edit2 ? RadioButton2 : RadioButton5)->setChecked(true);
    } else if (event->type() == QEvent::KeyRelease) {
        // Key_Return is the main key and Key_Enter the one on the keypad. Going through click()
        // takes the same guarded path as the mouse.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            sbFind->click();
    }
    return platform::ModeForm::eventFilter(watched, event);
}
