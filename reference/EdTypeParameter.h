#pragma once

#include "reference/CardWindow.h"

namespace platform {
class DbRadioGroup;
}

// A kind of parameter: its name and the format of its values.
class TNewTypeParameter : public TCardWindow
{
    Q_OBJECT

public:
    TNewTypeParameter(ReferenceWindows &windows, QWidget *parent);

    platform::DbRadioGroup *DBRadioGroup1;
};
