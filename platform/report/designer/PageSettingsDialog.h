#pragma once

// Page settings: paper (named sizes or its own width and height), orientation, margins.

#include "platform/report/ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace platform::report::design {

class PageSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    PageSettingsDialog(const ReportPage &page, QWidget *parent = nullptr);

    // The page with the dialog's settings; bands untouched.
    ReportPage apply(ReportPage page) const;

    QComboBox *paper() const { return m_paper; }
    QRadioButton *landscape() const { return m_landscape; }
    QDoubleSpinBox *margin(int i) const { return m_margins[i]; } // left, right, top, bottom

private:
    QComboBox *m_paper = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
};

} // namespace platform::report::design
