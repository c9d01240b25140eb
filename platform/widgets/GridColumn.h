#pragma once

#include <QString>

namespace platform {

// One column of a grid over a dataset: which field, under which title, how wide.
struct GridColumn
{
    QString field;
    QString title;         // empty: the field's name
    int width = 0;         // pixels; 0: the grid's default
    bool centered = false; // the column's text, not only its title
    bool titleCentered = true;
    bool left = false; // numbers too, which otherwise keep to the right
};

} // namespace platform
