#pragma once

#include "reference/ListWindow.h"

// The parameters of the current subsection.
class TListSrvParam : public TListWindow
{
    Q_OBJECT

public:
    TListSrvParam(ReferenceWindows &windows, QWidget *parent);
};
