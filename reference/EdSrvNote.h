#pragma once

#include "reference/CardWindow.h"

class KindPicker;

namespace platform {
class DbEdit;
class DbRadioGroup;
} // namespace platform

// A note of a subsection: the condition on a parameter's value under which it adjusts an
// indicator, and its text.
class TNewSrvNote : public TCardWindow
{
    Q_OBJECT

public:
    TNewSrvNote(ReferenceWindows &windows, QWidget *parent);

    // The value fields follow the chosen comparison.
    void DBRadioGroup2Change();

    KindPicker *kind;
    platform::DbRadioGroup *DBRadioGroup2;
    QLabel *Label8;
    QLabel *Label9;
    platform::DbEdit *DBEdit7;

protected:
    void afterShow() override;
    // The note bears its kind's name as it is now.
    void fillBeforePost() override;
};
