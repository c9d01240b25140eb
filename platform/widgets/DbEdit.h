#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

namespace platform {

class DataSource;
class FieldLink;

// A one-line edit of a field. What is typed goes into the field when the edit loses the focus,
// on Enter, or on commit().
class DbEdit : public QLineEdit
{
    Q_OBJECT

public:
    DbEdit(DataSource &source, const QString &fieldName, QWidget *parent = nullptr);
    // Writes what is typed; a refused value is reported and stays for mending. False then.
    bool commit();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showValue();
    // As commit, but a refused value throws.
    void store();
    // The text of the label its form shows beside it; empty outside a form.
    QString label() const;

    FieldLink *m_link;
    bool m_typed = false;
};

// A memo of a field, committed like DbEdit.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    DbMemo(DataSource &source, const QString &fieldName, QWidget *parent = nullptr);
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void store();
    void showText(const QString &text);

    FieldLink *m_link;
    bool m_typed = false;
    bool m_showing = false;
};

} // namespace platform
