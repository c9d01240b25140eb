#pragma once

// A prepared report: pages of placed items, everything evaluated. Screen, printer and PDF
// paint these same pages. Positions are millimetres from the paper's top left corner.

#include "platform/report/PreparedPages.h"

#include <QString>

namespace platform::report {

struct PreparedReport
{
    QString name; // the template's file name without its folder and extension, when it has one
    PreparedPages pages;

    // Every text of a page, top to bottom, for find and for tests.
    QStringList texts(int page) const;

    friend bool operator==(const PreparedReport &, const PreparedReport &) = default;
};

} // namespace platform::report
