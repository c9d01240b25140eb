#pragma once

#include <QList>
#include <QString>

namespace platform {

// One column of a grid over a dataset: which field, under which title, how wide.
struct GridColumn
{
    QString field;
    QString title;              // empty: the field's name
    int width = 0;              // pixels; 0: the grid's default
    bool centered = false;      // the column's text and its title
    bool titleCentered = false; // the title alone
    bool left = false;          // numbers too, which otherwise keep to the right
};

// The same columns with every title centred, for a grid whose titles all stand so.
inline QList<GridColumn> withTitlesCentered(QList<GridColumn> columns)
{
    for (GridColumn &c : columns)
        c.titleCentered = true;
    return columns;
}

} // namespace platform
