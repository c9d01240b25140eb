#pragma once

#include "reference/ListWindow.h"

// The categories of the current subsection.
class TListSrvCat : public TListWindow
{
    Q_OBJECT

public:
    TListSrvCat(ReferenceWindows &windows, QWidget *parent);
};
