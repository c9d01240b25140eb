#pragma once

#include "reference/CardWindow.h"

// A section of a collection.
class TNewServiceLst : public TCardWindow
{
    Q_OBJECT

public:
    TNewServiceLst(ReferenceWindows &windows, QWidget *parent);
};
