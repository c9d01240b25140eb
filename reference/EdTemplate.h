#pragma once

#include "reference/CardWindow.h"

// An estimate template: its name and comment.
class TNewTemplate : public TCardWindow
{
    Q_OBJECT

public:
    TNewTemplate(ReferenceWindows &windows, QWidget *parent);
};
