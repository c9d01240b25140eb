#include "platform/widgets/DateBox.h"

#include "platform/system/Clock.h"
#include "platform/system/Locale.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace platform {

namespace {

// Tab goes on to the next field, as in the rest of a card, instead of from day to month to
// year; the arrow keys still move between those.
class WholeDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

DateBox::DateBox(QWidget *parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_edit(new WholeDateEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(shortDateFormat());
    // The keyboard comes to the check mark, which the date follows: an unchecked date takes none.
    setFocusProxy(m_check);
    connect(m_check, &QCheckBox::toggled, m_edit, &QDateEdit::setEnabled);
}

QDate DateBox::date() const { return m_edit->date(); }

void DateBox::setDate(const QDate &date) { m_edit->setDate(date); }

bool DateBox::isChecked() const { return m_check->isChecked(); }

void DateBox::setChecked(bool checked)
{
    m_check->setChecked(checked);
    m_edit->setEnabled(checked);
}

void DateBox::setValue(const QDate &date)
{
    setDate(date.isValid() ? date : today());
    setChecked(date.isValid());
}

QVariant DateBox::value() const { return isChecked() ? QVariant(date()) : QVariant(); }

} // namespace platform
