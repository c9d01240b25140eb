#pragma once

#include <QMainWindow>

// The main window: it carries the estimate register and every command of the program.
class TMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMain(QWidget *parent = nullptr);
};
