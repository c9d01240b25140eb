#pragma once

#include "reference/ListWindow.h"

// The sections of the current collection.
class TListServiceLst : public TListWindow
{
    Q_OBJECT

public:
    TListServiceLst(ReferenceWindows &windows, QWidget *parent);
};
