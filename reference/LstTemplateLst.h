#pragma once

#include "reference/ListWindow.h"

// The lines of the current template.
class TListTemplateLst : public TListWindow
{
    Q_OBJECT

public:
    TListTemplateLst(ReferenceWindows &windows, QWidget *parent);
};
