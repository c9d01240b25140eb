#include "app/Fmain.h"
#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

TEST(MainWindow, ShowsTheProgramCaption)
{
    TMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Варнела 1.0.1.0 LT"));
    EXPECT_TRUE(window.isVisible());
}
