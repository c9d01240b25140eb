#pragma once

#include "reference/CardWindow.h"

class KindPicker;

// A parameter of a subsection: its kind and the role its value plays in picking the rate row.
class TNewSrvParam : public TCardWindow
{
    Q_OBJECT

public:
    TNewSrvParam(ReferenceWindows &windows, QWidget *parent);

    KindPicker *kind;

protected:
    // The parameter bears its kind's name as it is now.
    void fillBeforePost() override;
};
