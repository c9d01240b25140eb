/*
 * Builds the common frame of a card and runs its life from showing to closing. A derived card adds
 * its fields in its constructor, all bound to one data source whose row is already in insert or
 * edit. Saving commits the typing, checks the required fields, lets the card fill in the rest and
 * posts; cancelling drops the row. The mode word in Hint carries the outcome: done() reads it to
 * tell a finished card from one closed in some other way.
 */
#include "reference/CardWindow.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/RequiredFields.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ErrorReport.h"
#include "platform/widgets/HelpViewer.h"
#include "reference/ReferenceWindows.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TCardWindow::TCardWindow(ReferenceWindows &windows, platform::DataSource &source, CardConfig config, QWidget *parent)
    : ModeForm(parent)
    , m_windows(windows)
    , m_source(source)
    , m_config(std::move(config))
{
    // This caption stays only when the card is shown with a mode word other than New or Edit;
    // FormShow() replaces it for those two.
    setWindowTitle(m_config.designCaption);
    setCentredOnScreen(true);
    if (m_config.resizable)
        resize(m_config.size);
    else
        setFixedSize(m_config.size);
    auto *main = new QVBoxLayout(this);

    // The strip shows what the row holds; nothing here writes it.
    auto *strip = new QHBoxLayout;
    using Stamp = std::pair<QString, QString>;
    const QList<Stamp> stamps = m_config.codeStrip
        ? QList<Stamp>{{QStringLiteral("Код запису"), QStringLiteral("ID_TypeParameter")}}
        : QList<Stamp>{{QStringLiteral("Дата створення"), QStringLiteral("Created")},
                       {QStringLiteral("Дата зміни"), QStringLiteral("Edited")}};
    for (const auto &[title, field] : stamps) {
        auto *stamp = new platform::DbEdit(source, field, this);
        // Read-only also makes commitTyping() pass over these edits, which it finds among the
        // card's children like any others.
        stamp->setReadOnly(true);
        stamp->setFrame(false);
        stamp->setFocusPolicy(Qt::NoFocus);
        stamp->setStyleSheet(QStringLiteral("background: rgb(232, 238, 247);"));
        strip->addWidget(boldLabel(title, this));
        strip->addWidget(stamp, 1);
    }
    main->addLayout(strip);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    main->addWidget(bevel);

    // The form is the first item of the body, and the body takes the spare height, so whatever a
    // card adds through body() stands below the labelled rows.
    m_body = new QVBoxLayout;
    m_fields = new QFormLayout;
    m_body->addLayout(m_fields);
    main->addLayout(m_body, 1);

    // The two button pointers have no value before this call, so the names and connections must
    // come after it.
    addSaveCancelButtons(main, SpeedButton1, SpeedButton2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    main->addWidget(status);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { platform::guarded([this] { SpeedButton2Click(); }); });
}

QLabel *TCardWindow::boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

platform::DbEdit *TCardWindow::addEdit(const QString &label, const QString &field)
{
    // The card is the edit's parent, which is how commitTyping() finds it without a list of fields
    // being kept.
    auto *edit = new platform::DbEdit(m_source, field, this);
    m_fields->addRow(boldLabel(label, this), edit);
    return edit;
}

platform::DbMemo *TCardWindow::addMemo(const QString &label, const QString &field)
{
    auto *memo = new platform::DbMemo(m_source, field, this);
    m_fields->addRow(boldLabel(label, this), memo);
    return memo;
}

platform::Dataset &TCardWindow::dataset() const { return m_source.dataset(); }

void TCardWindow::FormShow()
{
    if (m_first)
        m_first->setFocus();
    if (Hint == platform::ModeWord::New)
        setWindowTitle(m_config.newCaption);
    else if (Hint == platform::ModeWord::Edit)
        setWindowTitle(m_config.editCaption);
    // Runs last, so a derived card can still change the focus and the caption set above.
    afterShow();
}

// What is being typed reaches its field before the checks look; a value a field refuses has
// been told and stays in its control to be mended.
bool TCardWindow::commitTyping()
{
    // The search goes through nested widgets too, so an edit inside a composite control is
    // committed as well. The first refusal stops the walk, and the controls after it are not
    // tried.
    for (platform::DbEdit *edit : findChildren<platform::DbEdit *>()) {
        if (!edit->isReadOnly() && !edit->commit())
            return false;
    }
    for (platform::DbMemo *memo : findChildren<platform::DbMemo *>()) {
        if (!memo->isReadOnly() && !memo->commit())
            return false;
    }
    return true;
}

void TCardWindow::SpeedButton1Click()
{
    if (!commitTyping())
        return;
    // The check reads the dataset, not the controls, so it has to follow commitTyping(). One
    // message serves whichever field is missing.
    if (!platform::FirstMissingField(dataset(), m_config.required).isEmpty()) {
        platform::Dialogs::error(this, m_config.missingMessage);
        return;
    }
    // Values filled in here come after the required check and are not tested by it, but they are
    // posted with the row.
    fillBeforePost();
    dataset().post();
    // Set only once post() has returned. If post() throws, the mode word is unchanged and the card
    // is not accepted, so closing it later still cancels the row.
    Hint = platform::ModeWord::Ok;
    accept();
}

void TCardWindow::SpeedButton2Click()
{
    // With the word set before reject(), done() does not cancel the row a second time.
    Hint = platform::ModeWord::Cancel;
    dataset().cancel();
    reject();
}

// Closed by the title bar or Escape: nothing typed is kept.
void TCardWindow::done(int result)
{
    // Closing an "Edit" card by its title bar arrives here with Hint still "Edit": the row is
    // cancelled and the caller gets "Cancel".
    if (Hint != platform::ModeWord::Ok && Hint != platform::ModeWord::Cancel) {
        platform::guarded([this] { dataset().cancel(); });
        Hint = platform::ModeWord::Cancel;
    }
    ModeForm::done(result);
    // Comes after the base class has closed the card, whether it was saved, cancelled or just
    // closed.
    platform::guarded([this] { afterClose(); });
}

void TCardWindow::keyPressEvent(QKeyEvent *event)
{
    // Without a help topic F1 goes to the base class like any other key.
    if (event->key() == Qt::Key_F1 && m_config.helpTopic > 0) {
        platform::HelpViewer::showTopic(m_windows.helpFile(), m_config.helpTopic);
        return;
    }
    ModeForm::keyPressEvent(event);
}
