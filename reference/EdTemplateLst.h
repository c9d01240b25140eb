#pragma once

#include "reference/CardWindow.h"

namespace platform {
class DbLookupCombo;
class DbLookupList;
} // namespace platform

// A template line: the collection row it points at, its place and its name. While the card
// is shown, TbServiceList holds the rows of the line's collection to pick from.
class TNewTemplateLst : public TCardWindow
{
    Q_OBJECT

public:
    TNewTemplateLst(ReferenceWindows &windows, QWidget *parent);

    // The user picked a collection: the list of rows follows it.
    void DBLookupComboBox1Click();

    platform::DbLookupCombo *DBLookupComboBox1;
    platform::DbLookupList *DBLookupListBox1;

protected:
    void afterShow() override;
    // A blank name takes the target's; the type is always the target's, when it still exists.
    void fillBeforePost() override;
    void afterClose() override;
};
