#pragma once

#include "reference/ListWindow.h"

// The subsections under the row that TbServiceLnk's idServiceList names, with the buttons
// that open the current subsection's contents.
class TListServiceLnk : public TListWindow
{
    Q_OBJECT

public:
    TListServiceLnk(ReferenceWindows &windows, QWidget *parent);

    void ToolButton8Click();  // categories
    void ToolButton6Click();  // parameters
    void ToolButton5Click();  // rate table
    void ToolButton9Click();  // notes
    void ToolButton10Click(); // save and re-read
};
