#pragma once

#include <QTableWidget>

class ChoiceDelegate;

// The key/value list of the parameter editor: the keys are fixed, rows are neither added
// nor deleted by the user, and a value cell with choices drops down up to 20 of them while
// keeping any typed text as typed. Up and Down move between rows.
class ParameterValueList : public QTableWidget
{
    Q_OBJECT

public:
    explicit ParameterValueList(QWidget *parent = nullptr);

    void clearRows();
    void appendRow(const QString &key, const QString &value);
    QString value(int row) const;
    QStringList values() const;
    void setChoices(int row, const QStringList &choices);
    QStringList choices(int row) const;

    // Starts typing in the current row's value, with its drop-down when it has choices.
    void editCurrentValue();
    // Hands the text of a cell being typed in to the list.
    void commitTyping();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

signals:
    // Any change of the list's contents, typed or loaded.
    void contentsChanged();

private:
    ChoiceDelegate *m_delegate;
};
