#pragma once

// The rows of the property panel, one per property: its label, the editor that shows it, how
// its value is read from the selected object or band and written back, and when it can be
// edited. The same rows build the panel's pages and fill them, so the two cannot drift apart.

#include "platform/report/designer/DesignDocument.h"

#include <QStringList>
#include <QVariant>

#include <functional>

namespace platform::report::design {

enum class Editor {
    Line,     // a line of text, trimmed, taken when editing finishes
    Text,     // lines of text, taken as they are typed
    Combo,    // text typed or picked from the items
    List,     // one of the items; a value read that is not among them joins them
    Choice,   // one of the items, by its place in the list
    Length,   // millimetres from 0
    Offset,   // millimetres either side of 0
    FontSize, // whole pixels
    Tick,     // a box ticked or not, with its own words; ticks under one label share its row
    Label,    // shown, not edited
};

template <class Item>
struct Property
{
    QString label = {}; // the row's label; empty for a tick on a row of its own
    Editor editor;
    QString undo = {}; // the name of a change's undo step
    std::function<QVariant(const Item &)> read;
    std::function<void(Item &, const QVariant &)> write = {};
    // Whether it can be edited on that item; `single` when the item is the only one selected.
    std::function<bool(const Item &, bool single)> usable = {};
    QString words = {}; // a tick's text; a line's placeholder
    QString tip = {};
    QString objectName = {};
    QStringList items = {};
    int merge = NoMerge; // MergeProperty: a run of changes is one undo step
};

} // namespace platform::report::design
