/*
 * Colours Pascal text one block at a time in a single left-to-right scan. Each branch of the scan
 * consumes a whole token, so comment marks inside a string, or keywords inside a comment, are
 * never looked at on their own. Only an unclosed comment reaches beyond its block, carried by the
 * block state that the next block reads.
 */
#include "platform/report/designer/PascalHighlighter.h"

#include <QSet>

namespace platform::report::design {

namespace {

// Block states: inside a "{ }" comment or a "(* *)" comment at the end of the block.
enum State { Normal = 0, InBrace = 1, InParenStar = 2 };

} // namespace

PascalHighlighter::PascalHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_keyword.setForeground(QColor(0x00, 0x00, 0x90));
    m_keyword.setFontWeight(QFont::Bold);
    m_comment.setForeground(QColor(0x00, 0x80, 0x00));
    m_comment.setFontItalic(true);
    m_string.setForeground(QColor(0xa0, 0x10, 0x10));
    m_number.setForeground(QColor(0x80, 0x00, 0x80));
}

// Compares in lower case, so "BEGIN" and "Begin" both match; the entries in the set must therefore
// be lower case.
bool PascalHighlighter::isReservedWord(const QString &word)
{
    static const QSet<QString> words = {
        QStringLiteral("and"),     QStringLiteral("array"),  QStringLiteral("begin"),     QStringLiteral("case"),
        QStringLiteral("const"),   QStringLiteral("div"),    QStringLiteral("do"),        QStringLiteral("downto"),
        QStringLiteral("else"),    QStringLiteral("end"),    QStringLiteral("except"),    QStringLiteral("exit"),
        QStringLiteral("finally"), QStringLiteral("for"),    QStringLiteral("function"),  QStringLiteral("if"),
        QStringLiteral("in"),      QStringLiteral("mod"),    QStringLiteral("nil"),       QStringLiteral("not"),
        QStringLiteral("of"),      QStringLiteral("or"),     QStringLiteral("procedure"), QStringLiteral("program"),
        QStringLiteral("raise"),   QStringLiteral("record"), QStringLiteral("repeat"),    QStringLiteral("shl"),
        QStringLiteral("shr"),     QStringLiteral("then"),   QStringLiteral("to"),        QStringLiteral("try"),
        QStringLiteral("type"),    QStringLiteral("until"),  QStringLiteral("uses"),      QStringLiteral("var"),
        QStringLiteral("while"),   QStringLiteral("with"),   QStringLiteral("xor"),       QStringLiteral("true"),
        QStringLiteral("false"),   QStringLiteral("break"),  QStringLiteral("continue"),  QStringLiteral("constructor"),
    };
    return words.contains(word.toLower());
}

void PascalHighlighter::highlightBlock(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    // Qt reports -1 when there is no earlier state, as for the first block, and that counts as
    // normal text.
    int state = previousBlockState() < 0 ? Normal : previousBlockState();
    // Set up front so that every way out leaves the block normal, unless closeComment finds no
    // end.
    setCurrentBlockState(Normal);
    // Colours from the given position through the end mark that fits the state and returns the
    // index after it. In "x {a} y" the call at 2 finds the brace at 4, colours three characters
    // and returns 5. With no end mark it colours the rest, stores the state for the next block and
    // returns n, which stops the scan.
    const auto closeComment = [&](int from) {
        const QString end = state == InBrace ? QStringLiteral("}") : QStringLiteral("*)");
        const int at = int(text.indexOf(end, from));
        if (at < 0) {
            setFormat(from, n - from, m_comment);
            setCurrentBlockState(state);
            return n;
        }
        setFormat(from, at + int(end.size()) - from, m_comment);
        state = Normal;
        return at + int(end.size());
    };
    // The block begins inside a comment, so its end is sought before any other token.
    if (state != Normal)
        i = closeComment(0);
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
            setFormat(i, n - i, m_comment);
            return;
        }
        if (c == QLatin1Char('{')) {
            // The state must be set before the call, as closeComment picks its end mark from it.
            state = InBrace;
            i = closeComment(i);
            continue;
        }
        if (c == QLatin1Char('(') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            state = InParenStar;
            i = closeComment(i);
            continue;
        }
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (text[j] == QLatin1Char('\'')) {
                    // A doubled quote is part of the string, so 'it''s' is coloured as one run of
                    // seven characters.
                    if (j + 1 < n && text[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j equals n, so the length is cut to the text; the string
            // does not continue in the next block.
            setFormat(i, std::min(n, j + 1) - i, m_string);
            i = j + 1;
            continue;
        }
        // Also takes character codes such as #13 and hex values such as $FF; a # with no digit
        // after it stays plain.
        if (c.isDigit() || (c == QLatin1Char('#') && i + 1 < n && text[i + 1].isDigit()) || c == QLatin1Char('$')) {
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('.')))
                ++j;
            setFormat(i, j - i, m_number);
            i = j;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            // Reads the whole identifier before the lookup, so "endpoint" is not coloured for its
            // "end", and the digit in "x1" is not taken for a number.
            int j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_')))
                ++j;
            if (isReservedWord(text.mid(i, j - i)))
                setFormat(i, j - i, m_keyword);
            i = j;
            continue;
        }
        ++i;
    }
}

} // namespace platform::report::design
