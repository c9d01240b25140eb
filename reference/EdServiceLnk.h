#pragma once

#include "reference/CardWindow.h"

// A subsection: its place, table, name, how it is charged, and a comment that grows with the
// window.
class TNewServiceLnk : public TCardWindow
{
    Q_OBJECT

public:
    TNewServiceLnk(ReferenceWindows &windows, QWidget *parent);
};
