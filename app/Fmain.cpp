#include "app/Fmain.h"

TMain::TMain(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Варнела 1.0.1.0 LT"));
    resize(1000, 700);
}
