#pragma once

#include "reference/CardWindow.h"

// A price collection: its date and name.
class TNewService : public TCardWindow
{
    Q_OBJECT

public:
    TNewService(ReferenceWindows &windows, QWidget *parent);
};
