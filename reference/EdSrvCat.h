#pragma once

#include "reference/CardWindow.h"

// A category of a subsection.
class TNewSrvCat : public TCardWindow
{
    Q_OBJECT

public:
    TNewSrvCat(ReferenceWindows &windows, QWidget *parent);
};
