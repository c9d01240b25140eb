#include "platform/widgets/DbRadioGroup.h"

#include "platform/db/Field.h"
#include "platform/widgets/FieldLink.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace platform {

DbRadioGroup::DbRadioGroup(DataSource &source, const QString &fieldName, const QString &title, const QStringList &items,
                           QList<int> values, QWidget *parent)
    : QGroupBox(title, parent)
    , m_link(new FieldLink(source, fieldName, this))
    , m_values(std::move(values))
    , m_group(new QButtonGroup(this))
{
    setObjectName(fieldName);
    if (m_values.isEmpty()) {
        for (int i = 0; i < items.size(); ++i)
            m_values << i;
    }
    Q_ASSERT(m_values.size() == items.size());
    auto *layout = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        layout->addWidget(button, i, 0);
    }
    // Only the user's choice writes: the checks made to show the field emit no click.
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::choose);
    connect(m_link, &FieldLink::changed, this, &DbRadioGroup::showValue);
    showValue();
}

QRadioButton *DbRadioGroup::button(int item) const { return static_cast<QRadioButton *>(m_group->button(item)); }

void DbRadioGroup::setColumns(int columns)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    const int rows = (count() + columns - 1) / columns;
    for (int i = 0; i < count(); ++i) {
        grid->removeWidget(button(i));
        grid->addWidget(button(i), i % rows, i / rows);
    }
}

int DbRadioGroup::checkedItem() const { return m_group->checkedId(); }

void DbRadioGroup::showValue()
{
    const Field *field = m_link->field();
    const int item = field && !field->isNull() ? int(m_values.indexOf(field->asInteger())) : -1;
    // An exclusive group keeps one button checked; it has to let go to show none.
    m_group->setExclusive(false);
    for (int i = 0; i < count(); ++i)
        button(i)->setChecked(i == item);
    m_group->setExclusive(true);
    emit shown();
}

void DbRadioGroup::choose(int item)
{
    m_link->write(QString::number(m_values[item]));
    // A refused or read-only field keeps its value, and the buttons must say so.
    showValue();
}

} // namespace platform
