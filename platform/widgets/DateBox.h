#pragma once

#include <QDate>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace platform {

// A date with a check mark: unchecked means that no date is set.
class DateBox : public QWidget
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(const QDate &date);
    bool isChecked() const;
    void setChecked(bool checked);
    // A stored date shown: none leaves the box unchecked on today's date.
    void setValue(const QDate &date);
    // The date to store: none while unchecked.
    QVariant value() const;
    QDateEdit *dateEdit() const { return m_edit; }
    QCheckBox *checkBox() const { return m_check; }

private:
    QCheckBox *m_check;
    QDateEdit *m_edit;
};

} // namespace platform
