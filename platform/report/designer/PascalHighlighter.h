#pragma once

// Pascal colouring for the script editor: reserved words, comments ("//", "{ }", "(* *)"
// across lines), strings in single quotes, numbers and "#13" character codes.

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace platform::report::design {

class PascalHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit PascalHighlighter(QTextDocument *document);

    static bool isReservedWord(const QString &word);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat m_keyword, m_comment, m_string, m_number;
};

} // namespace platform::report::design
