#pragma once

// The report's variables: names and the expressions that give their values before the
// script runs ("PriceIndex" = "1").

#include "platform/report/ReportTemplate.h"

#include <QDialog>

class QTableWidget;

namespace platform::report::design {

class VariablesDialog : public QDialog
{
    Q_OBJECT

public:
    VariablesDialog(const QList<ReportVariable> &variables, QWidget *parent = nullptr);

    // The rows with a name, in order.
    QList<ReportVariable> variables() const;
    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table = nullptr;
};

} // namespace platform::report::design
