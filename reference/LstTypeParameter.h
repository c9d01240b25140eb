#pragma once

#include "reference/ListWindow.h"

// The kinds of parameters.
class TListTypeParameter : public TListWindow
{
    Q_OBJECT

public:
    TListTypeParameter(ReferenceWindows &windows, QWidget *parent);
};
