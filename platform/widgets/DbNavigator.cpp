/*
 * Moves a dataset's cursor with four buttons and keeps them in step with where it stands. A click
 * runs the matching Dataset method through guarded, so an error raised by the move is reported.
 * The dataset's signals, not the click, then bring updateButtons back, so moves made elsewhere
 * count too.
 */
#include "platform/widgets/DbNavigator.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/widgets/CommandIcons.h"
#include "platform/widgets/ErrorReport.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

DbNavigator::DbNavigator(DataSource &source, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto button = [&](const char *icon, const char *hint, void (Dataset::*move)()) {
        auto *b = new QToolButton(this);
        b->setIcon(commandIcon(icon));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoRaise(true);
        // The dataset is asked for at the click and the method pointer is captured by value, as
        // this lambda outlives the constructor's locals.
        connect(b, &QToolButton::clicked, this, [this, move] { guarded([&] { (m_source.dataset().*move)(); }); });
        layout->addWidget(b);
        return b;
    };
    m_first = button("go-first", "Перший запис", &Dataset::first);
    m_prior = button("go-previous", "Попередній запис", &Dataset::prior);
    m_next = button("go-next", "Наступний запис", &Dataset::next);
    m_last = button("go-last", "Останній запис", &Dataset::last);

    Dataset &d = source.dataset();
    connect(&d, &Dataset::currentChanged, this, &DbNavigator::updateButtons);
    connect(&d, &Dataset::reset, this, &DbNavigator::updateButtons);
    connect(&d, &Dataset::stateChanged, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::updateButtons()
{
    const Dataset &d = m_source.dataset();
    const bool active = d.isActive() && !d.isEmpty();
    // With 3 rows, recNo 0 disables the first pair and recNo 2 the last; a single row disables all
    // four.
    const bool atFirst = d.recNo() <= 0;
    const bool atLast = d.recNo() >= d.rowCount() - 1;
    m_first->setEnabled(active && !atFirst);
    m_prior->setEnabled(active && !atFirst);
    m_next->setEnabled(active && !atLast);
    m_last->setEnabled(active && !atLast);
}

} // namespace platform
