#pragma once

// Changes the text of one text object on a prepared page: the preview's page editing.

#include <QDialog>

class QPlainTextEdit;

namespace platform::report {

class PreparedTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreparedTextDialog(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private:
    QPlainTextEdit *m_edit = nullptr;
};

} // namespace platform::report
