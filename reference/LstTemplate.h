/*
 * Adds only a constructor to TListWindow, which supplies the rest.
 */
#pragma once

#include "reference/ListWindow.h"

// The estimate templates.
class TListTemplate : public TListWindow
{
    Q_OBJECT

public:
    TListTemplate(ReferenceWindows &windows, QWidget *parent);
};
