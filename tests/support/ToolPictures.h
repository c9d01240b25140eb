#pragma once

// A tool button without a picture shows as a blank square: every tool of a window must find its
// picture in the program's icon set.

#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <QWidgetAction>

inline void expectEveryToolHasAPicture(const QWidget &window)
{
    const QList<QToolBar *> bars = window.findChildren<QToolBar *>();
    ASSERT_FALSE(bars.isEmpty());
    for (const QToolBar *bar : bars) {
        for (const QAction *a : bar->actions()) {
            if (a->isSeparator() || qobject_cast<const QWidgetAction *>(a))
                continue;
            EXPECT_FALSE(a->icon().pixmap(22, 22).isNull())
                << a->objectName().toStdString() << " " << a->text().toStdString();
        }
    }
}
