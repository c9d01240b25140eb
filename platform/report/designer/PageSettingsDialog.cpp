/*
 * Shows a page's paper size, orientation and margins in widgets, and writes them back into a page
 * on request. The constructor loads the given page, picks the matching named size, and then ties
 * the size boxes to the combo box. Nothing is changed until apply() reads the widgets into the
 * copy it is handed. Width and height stay as stored whatever the orientation, which travels as a
 * separate flag.
 */
#include "platform/report/designer/PageSettingsDialog.h"

#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform::report::design {

namespace {

struct Paper
{
    const char *name;
    double width, height; // portrait, mm
};

// Combo box indexes double as indexes into this table, and the index one past its end means a
// custom size. Any new size belongs here, so that the two stay in step.
const Paper kPapers[] = {
    {"A4 (210 × 297 мм)", 210, 297},         {"A3 (297 × 420 мм)", 297, 420},        {"A5 (148 × 210 мм)", 148, 210},
    {"Letter (216 × 279 мм)", 215.9, 279.4}, {"Legal (216 × 356 мм)", 215.9, 355.6},
};

// The box clamps to its range and keeps one decimal, so a page value outside these limits comes
// back changed from apply(): a paper width of 10 becomes 20.
QDoubleSpinBox *mmBox(QWidget *parent, double min, double max)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

} // namespace

PageSettingsDialog::PageSettingsDialog(const ReportPage &page, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pageSettings"));
    setWindowTitle(QStringLiteral("Параметри сторінки"));
    auto *layout = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("Папір"), this);
    auto *paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    for (const Paper &p : kPapers)
        m_paper->addItem(QString::fromUtf8(p.name));
    m_paper->addItem(QStringLiteral("Власний розмір"));
    paperForm->addRow(QStringLiteral("Розмір"), m_paper);
    m_width = mmBox(paperBox, 20, 2000);
    m_height = mmBox(paperBox, 20, 2000);
    paperForm->addRow(QStringLiteral("Ширина"), m_width);
    paperForm->addRow(QStringLiteral("Висота"), m_height);
    layout->addWidget(paperBox);

    auto *orientation = new QGroupBox(QStringLiteral("Орієнтація"), this);
    auto *orientationLayout = new QHBoxLayout(orientation);
    m_portrait = new QRadioButton(QStringLiteral("Книжкова"), orientation);
    m_landscape = new QRadioButton(QStringLiteral("Альбомна"), orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    layout->addWidget(orientation);

    auto *marginsBox = new QGroupBox(QStringLiteral("Поля"), this);
    auto *marginsForm = new QFormLayout(marginsBox);
    // The order left, right, top, bottom is shared by the names, the values, m_margins and
    // apply(); change all of them together.
    const char *names[] = {"Ліве", "Праве", "Верхнє", "Нижнє"};
    const double values[] = {page.leftMargin, page.rightMargin, page.topMargin, page.bottomMargin};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = mmBox(marginsBox, 0, 200);
        m_margins[i]->setValue(values[i]);
        marginsForm->addRow(QString::fromUtf8(names[i]), m_margins[i]);
    }
    layout->addWidget(marginsBox);

    QDialogButtonBox *buttons = Dialogs::okCancelButtons(*this);
    layout->addWidget(buttons);

    // Set before the paper is chosen, because a custom size keeps whatever these boxes hold.
    m_width->setValue(page.paperWidth);
    m_height->setValue(page.paperHeight);
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    // Starts at the custom entry and moves only if both sides agree within 0.05 mm. A width of
    // 215.9 can match Letter, but 216 is 0.1 off and stays custom.
    int match = int(std::size(kPapers));
    for (int i = 0; i < int(std::size(kPapers)); ++i)
        if (qAbs(kPapers[i].width - page.paperWidth) < 0.05 && qAbs(kPapers[i].height - page.paperHeight) < 0.05)
            match = i;
    m_paper->setCurrentIndex(match);
    // A named size locks both boxes and overwrites them; switching to custom unlocks them with the
    // last size still in place, for example 210 × 297 after A4.
    const auto custom = [this] {
        const bool own = m_paper->currentIndex() == int(std::size(kPapers));
        m_width->setEnabled(own);
        m_height->setEnabled(own);
        if (!own) {
            m_width->setValue(kPapers[m_paper->currentIndex()].width);
            m_height->setValue(kPapers[m_paper->currentIndex()].height);
        }
    };
    connect(m_paper, &QComboBox::currentIndexChanged, this, custom);
    // Called directly because the index was set before the connection was made, so no signal has
    // yet put the boxes in the right state.
    custom();
}

ReportPage PageSettingsDialog::apply(ReportPage page) const
{
    page.paperWidth = m_width->value();
    page.paperHeight = m_height->value();
    page.landscape = m_landscape->isChecked();
    page.leftMargin = m_margins[0]->value();
    page.rightMargin = m_margins[1]->value();
    page.topMargin = m_margins[2]->value();
    page.bottomMargin = m_margins[3]->value();
    return page;
}

} // namespace platform::report::design
