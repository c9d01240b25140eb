#pragma once

#include "estimates/CostSearch.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TDM4;

namespace platform {
class DbGrid;
}

// The search window: finds estimates by a fragment of their number or of their customer's
// name and steps the register from one match to the next. Kept for the whole run, so the
// matches and the position among them outlive the window.
class TSeekCost : public QDialog
{
    Q_OBJECT

public:
    TSeekCost(TDM4 &dm, QString helpFile, QWidget *parent = nullptr);
    ~TSeekCost() override;

    // Shows the window modally.
    void execute();

    void sbFindClick();
    void sbFindNextClick();
    void DBGrid1DblClick();
    void aHelpExecute();

    CostSearch &search() { return m_search; }

    QRadioButton *RadioButton2;
    QRadioButton *RadioButton5;
    QLineEdit *Edit2;
    QLineEdit *Edit5;
    platform::DbGrid *DBGrid1;
    QPushButton *sbFind;
    QPushButton *sbFindNext;
    QPushButton *sbClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDM4 &m_dm;
    QString m_helpFile;
    CostSearch m_search;
};

// Created on first use and kept.
extern TSeekCost *SeekCost;
