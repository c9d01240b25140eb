/*
 * Declares the collections' list window, which adds only a constructor to TListWindow.
 */
#pragma once

#include "reference/ListWindow.h"

// The price collections.
class TListService : public TListWindow
{
    Q_OBJECT

public:
    TListService(ReferenceWindows &windows, QWidget *parent);
};
