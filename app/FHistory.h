#pragma once

// "Історія змін": who made, changed, calculated, copied, imported or deleted an estimate, when,
// and on which computer, oldest first.

#include <QDialog>

class QPushButton;
class QTableWidget;
struct ChangeEntry;
class TDM4;

class THistory : public QDialog
{
    Q_OBJECT

public:
    THistory(const QString &number, const QList<ChangeEntry> &entries, QWidget *parent = nullptr);

    QTableWidget *Grid;
    QPushButton *CloseButton;
};

// The register's command "Історія змін": the history of the current estimate in its window.
void showCostHistory(TDM4 &dm, QWidget *parent);
