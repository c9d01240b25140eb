/*
 * Joins a combo box bound to ID_TypeParameter of the caller's row with a button that opens the
 * list of kinds. Both write the same field. The list reports only a mode word; the kind itself
 * comes back as the current row of TbTypeParameter.
 */
#include "reference/KindPicker.h"

#include "data/Data4.h"
#include "platform/widgets/DbLookup.h"
#include "platform/widgets/ErrorReport.h"
#include "reference/LstTypeParameter.h"
#include "reference/ReferenceWindows.h"

#include <QHBoxLayout>
#include <QToolButton>

KindPicker::KindPicker(ReferenceWindows &windows, platform::DataSource &source, QWidget *parent)
    : QWidget(parent)
    , m_windows(windows)
    , m_source(source)
{
    TDM4 &dm = windows.dm();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DBLookupComboBox1 = new platform::DbLookupCombo(source, QStringLiteral("ID_TypeParameter"), dm.DbTypeParameter,
                                                    QStringLiteral("ID_TypeParameter"), QStringLiteral("Name"), this);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("..."));
    SpeedButton3->setToolTip(QStringLiteral("Список видів параметру"));
    SpeedButton3->setAutoRaise(true);
    SpeedButton3->setFixedSize(23, 22);
    layout->addWidget(DBLookupComboBox1, 1);
    layout->addWidget(SpeedButton3);
    // Focus given to the picker lands in the combo, so a card can treat the pair as a single
    // input.
    setFocusProxy(DBLookupComboBox1);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { platform::guarded([this] { SpeedButton3Click(); }); });
}

QString KindPicker::shownName() const { return DBLookupComboBox1->currentText(); }

void KindPicker::SpeedButton3Click()
{
    TListTypeParameter &kinds = m_windows.listTypeParameter();
    // Closing the list without a choice ends here, before edit(), so the caller's row is not put
    // into edit state for nothing.
    if (kinds.showWithMode(platform::ModeWord::Select) != platform::ModeWord::Ok)
        return;
    const int kind = m_windows.dm().TbTypeParameter.fieldByName(QStringLiteral("ID_TypeParameter")).asInteger();
    platform::Dataset &row = m_source.dataset();
    // The row must be in edit state before its field is set. Posting is left to whoever owns the
    // row.
    row.edit();
    row.fieldByName(QStringLiteral("ID_TypeParameter")).setValue(kind);
}
