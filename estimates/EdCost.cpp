#include "estimates/EdCost.h"

#include "data/Data4.h"
#include "data/NamedAccess.h"
#include "data/StaleSums.h"
#include "estimates/AreaParameters.h"
#include "platform/Errors.h"
#include "platform/db/RequiredFields.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/FreeTextCombo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewCost *NewCost = nullptr;

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TNewCost::TNewCost(TDM4 &dm, QWidget *parent)
    : ModeForm(parent)
    , m_dm(dm)
{
    setWindowTitle(QStringLiteral("Створення кошторису"));
    setFixedSize(525, 517);
    setCentredOnScreen(true);
    auto *main = new QVBoxLayout(this);

    // The stamps, shown only.
    auto *header = new QHBoxLayout;
    for (const auto &[title, field] : {std::pair{"Дата створення", "Created"}, std::pair{"Дата зміни", "Edited"}}) {
        auto *stamp = new platform::DbEdit(dm.DbCost, QString::fromLatin1(field), this);
        stamp->setReadOnly(true);
        stamp->setFrame(false);
        stamp->setFocusPolicy(Qt::NoFocus);
        stamp->setStyleSheet(QStringLiteral("background: rgb(232, 238, 247);"));
        header->addWidget(boldLabel(QString::fromUtf8(title), this));
        header->addWidget(stamp, 1);
    }
    main->addLayout(header);

    auto *top = new QFormLayout;
    cbCust_Name = new platform::FreeTextCombo(this);
    cbAddress = new platform::FreeTextCombo(this);
    cbAgreement = new platform::FreeTextCombo(this);
    pCost_Date = new platform::DateBox(this);
    DBEdit1 = new platform::DbEdit(dm.DbCost, QStringLiteral("Cost_Number"), this);
    cbCust_Name->setObjectName(QStringLiteral("cbCust_Name"));
    cbAddress->setObjectName(QStringLiteral("cbAddress"));
    cbAgreement->setObjectName(QStringLiteral("cbAgreement"));
    pCost_Date->setObjectName(QStringLiteral("pCost_Date"));
    top->addRow(boldLabel(QStringLiteral("Замовник"), this), cbCust_Name);
    top->addRow(boldLabel(QStringLiteral("Адреса земельної ділянки"), this), cbAddress);
    top->addRow(boldLabel(QStringLiteral("Вид робіт"), this), cbAgreement);
    top->addRow(boldLabel(QStringLiteral("Дата"), this), pCost_Date);
    top->addRow(boldLabel(QStringLiteral("Номер"), this), DBEdit1);
    main->addLayout(top);

    // The numbers on the left, the comments beside them.
    auto *middle = new QHBoxLayout;
    auto *numbers = new QFormLayout;
    struct Row
    {
        const char *label;
        const char *field;
        bool indented;
    };
    const Row rows[] = {
        {"Площа, кв.м", "Area", false},
        {"Періметр, м", "Perimetr", false},
        {"Кількість ділянок", "CountObject", false},
        {"Кількість точок", "CountPoint", false},
        {"Сума за кошторисом", "Sum_Full", false},
        {"Договірна ціна", "Sum_Real", false},
        {"Сума до сплати", "Sum", false},
        {"в т.ч. інші", "Sum_Other", true},
        {"в т.ч. ПДВ", "PDV", true},
    };
    for (const Row &r : rows) {
        auto *edit = new platform::DbEdit(dm.DbCost, QString::fromLatin1(r.field), this);
        edit->setAlignment(Qt::AlignRight);
        if (QLatin1String(r.field) == QLatin1String("Sum")) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            m_sum = edit;
        }
        QString label = QString::fromUtf8(r.label);
        if (r.indented)
            label.prepend(QStringLiteral("    "));
        numbers->addRow(boldLabel(label, this), edit);
        m_edits << edit;
    }
    middle->addLayout(numbers, 3);
    auto *notes = new QVBoxLayout;
    notes->addWidget(boldLabel(QStringLiteral("Коментарі"), this));
    DBMemo1 = new platform::DbMemo(dm.DbCost, QStringLiteral("Note"), this);
    notes->addWidget(DBMemo1);
    middle->addLayout(notes, 2);
    main->addLayout(middle, 1);

    addSaveCancelButtons(main, SpeedButton1, SpeedButton2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    main->addWidget(new QLabel(this)); // the status line

    setTabOrder(cbCust_Name, cbAddress);
    setTabOrder(cbAddress, cbAgreement);
    // The date box is two stops, its check mark and then the date.
    setTabOrder(cbAgreement, pCost_Date->checkBox());
    setTabOrder(pCost_Date->checkBox(), pCost_Date->dateEdit());
    setTabOrder(pCost_Date->dateEdit(), DBEdit1);
    setTabOrder(DBEdit1, m_edits.first());
    for (int i = 1; i < m_edits.size(); ++i)
        setTabOrder(m_edits[i - 1], m_edits[i]);
    setTabOrder(m_edits.last(), DBMemo1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton2Click(); }); });
    NewCost = this;
}

void TNewCost::FormShow()
{
    DBEdit1->setFocus();
    if (Hint == platform::ModeWord::New)
        setWindowTitle(QStringLiteral("Створення кошторису"));
    else if (Hint == platform::ModeWord::Edit)
        setWindowTitle(QStringLiteral("Зміна кошторису"));

    const std::pair<QComboBox *, const char *> lists[] = {
        {cbCust_Name, "Cust_Name"}, {cbAddress, "Address"}, {cbAgreement, "Agreement"}};
    for (const auto &[combo, field] : lists) {
        QStringList items;
        NamedAccess(m_dm).FillListFromQuery(
            QStringLiteral("Select %1, '' From Cost Order By %1").arg(QString::fromLatin1(field)), items);
        combo->clear();
        combo->addItems(items);
    }
    showUnboundFields();
    // The sum to pay as the register shows it: greyed, and why, when its lines changed since.
    const bool stale = m_dm.sumIsStale(m_dm.TbCost.fieldByName(QStringLiteral("ID_Cost")).asInteger());
    QPalette greyed = palette();
    if (stale)
        greyed.setBrush(QPalette::Text, greyed.brush(QPalette::Disabled, QPalette::Text));
    m_sum->setPalette(greyed);
    m_sum->setToolTip(stale ? QString::fromUtf8(kStaleSumHint) : QString());
}

// The lists and the date box hold their own text, not bound to the estimate's fields.
void TNewCost::showUnboundFields()
{
    const std::pair<QComboBox *, const char *> lists[] = {
        {cbCust_Name, "Cust_Name"}, {cbAddress, "Address"}, {cbAgreement, "Agreement"}};
    for (const auto &[combo, field] : lists)
        combo->setEditText(m_dm.TbCost.fieldByName(QString::fromLatin1(field)).asString());
    pCost_Date->setValue(m_dm.TbCost.fieldByName(QStringLiteral("Cost_Date")).asDate());
}

// Saves in a strict order: commit the bound edits, check, copy the unbound texts, post, then
// update the parameters. Each early return leaves the card open with the record unposted.
void TNewCost::SpeedButton1Click()
{
    // What is being typed goes into its field first; a value a field refuses has been told
    // and stays in its edit to be mended.
    for (platform::DbEdit *edit : m_edits) {
        if (!edit->commit())
            return;
    }
    if (!DBEdit1->commit() || !DBMemo1->commit())
        return;

    platform::Dataset &cost = m_dm.TbCost;
    // The two checks look in different places. The number was committed above, so its field is up
    // to date; the date is copied to its field only further down, so the check mark of the date
    // box is asked instead.
    if (!pCost_Date->isChecked() || !platform::FirstMissingField(cost, {QStringLiteral("Cost_Number")}).isEmpty()) {
        platform::Dialogs::error(this,
                                 QStringLiteral("Перед збереженням необхідно заповнити поля \"Номер\" та \"Дата\" !"));
        return;
    }
    // The caller started the insert or edit, but a post that ended it leaves the card open without
    // one; a retry through this button starts editing again here.
    cost.edit();
    cost.fieldByName(QStringLiteral("Cust_Name")).setValue(cbCust_Name->currentText());
    cost.fieldByName(QStringLiteral("Address")).setValue(cbAddress->currentText());
    cost.fieldByName(QStringLiteral("Agreement")).setValue(cbAgreement->currentText());
    cost.fieldByName(QStringLiteral("Cost_Date")).setValue(pCost_Date->value());
    try {
        cost.post();
    } catch (const platform::DatabaseError &) {
        // Another user's change was read instead: the card shows it, as its bound fields do.
        // A post that failed otherwise leaves the edit and everything typed for a retry.
        if (!cost.isEditing())
            showUnboundFields();
        // Rethrown so that the parameter update, the Ok word and accept() are all skipped and the
        // card stays on screen.
        throw;
    }
    // Runs only once the post has succeeded, so parameters are not changed for an estimate that
    // was refused.
    updateAreaParameters(m_dm);
    Hint = platform::ModeWord::Ok;
    accept();
}

void TNewCost::SpeedButton2Click()
{
    // Marks the outcome, so a later pass through TNewCost::reject would not cancel the record a
    // second time.
    Hint = platform::ModeWord::Cancel;
    m_dm.TbCost.cancel();
    // Goes straight to the base class, as the record has already been cancelled above.
    ModeForm::reject();
}

// Closed any other way (the title bar, Escape): nothing of the card is kept.
void TNewCost::reject()
{
    // Ok and Cancel mean that a button has already settled the record. Any other word, such as New
    // or Edit, means the insert or edit is still pending and has to be dropped.
    if (Hint != platform::ModeWord::Ok && Hint != platform::ModeWord::Cancel) {
        // Guarded on its own, so that a failing cancel does not stop the outcome from being set
        // and the window from closing.
        platform::guarded([this] { m_dm.TbCost.cancel(); });
        Hint = platform::ModeWord::Cancel;
    }
    ModeForm::reject();
}
