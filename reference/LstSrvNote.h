#pragma once

#include "reference/ListWindow.h"

// The notes of the current subsection.
class TListSrvNote : public TListWindow
{
    Q_OBJECT

public:
    TListSrvNote(ReferenceWindows &windows, QWidget *parent);
};
