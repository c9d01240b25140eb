#pragma once

#include "platform/widgets/ModeForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class TDM4;

namespace platform {
class DateBox;
class DbEdit;
class DbMemo;
} // namespace platform

// The estimate card: one estimate of the register, created ("New") or changed ("Edit"). The
// caller has put TbCost into insert or edit; the card posts it ("Ok") or cancels it ("Cancel").
class TNewCost : public platform::ModeForm
{
    Q_OBJECT

public:
    explicit TNewCost(TDM4 &dm, QWidget *parent = nullptr);

    void FormShow() override;
    void SpeedButton1Click(); // save
    void SpeedButton2Click(); // cancel

    QComboBox *cbCust_Name;
    QComboBox *cbAddress;
    QComboBox *cbAgreement;
    platform::DateBox *pCost_Date;
    platform::DbEdit *DBEdit1;
    platform::DbMemo *DBMemo1;
    QPushButton *SpeedButton1;
    QPushButton *SpeedButton2;

protected:
    void reject() override;

private:
    void showUnboundFields();

    TDM4 &m_dm;
    QList<platform::DbEdit *> m_edits;
    platform::DbEdit *m_sum = nullptr; // the sum to pay, which nobody types
};

// Created on first use and kept.
extern TNewCost *NewCost;
