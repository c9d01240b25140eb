#pragma once

#include <QWidget>

class QToolButton;
class ReferenceWindows;

namespace platform {
class DataSource;
class DbLookupCombo;
} // namespace platform

// The "Вид параметру" box of the parameter and note cards: the kinds of parameters by name,
// and the button that picks one from their list, where kinds can also be added.
class KindPicker : public QWidget
{
    Q_OBJECT

public:
    KindPicker(ReferenceWindows &windows, platform::DataSource &source, QWidget *parent);

    // The chosen kind's name as the box shows it.
    QString shownName() const;
    void SpeedButton3Click();

    platform::DbLookupCombo *DBLookupComboBox1;
    QToolButton *SpeedButton3;

private:
    ReferenceWindows &m_windows;
    platform::DataSource &m_source;
};
