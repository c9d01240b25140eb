#pragma once

#include "reference/ListWindow.h"

// The rate table of the current subsection, edited in place in its grid.
class TListSrvTable : public TListWindow
{
    Q_OBJECT

public:
    TListSrvTable(ReferenceWindows &windows, QWidget *parent);

    // "Вставити": rows from the clipboard's text.
    void N2Click();

    QAction *N2;
};
