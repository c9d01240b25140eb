/*
 * Adds a line number strip, a current-line highlight and an error mark to a plain text editor. The
 * strip is a child widget that has no drawing of its own: it hands its paint events back to the
 * editor, which knows the block geometry. Qt's signals keep the two in step, while m_errorLine is
 * shared by the strip's painting and updateMarks.
 */
#include "platform/report/designer/ScriptEditor.h"

#include "platform/report/designer/PascalHighlighter.h"

#include <QPainter>
#include <QTextBlock>

namespace platform::report::design {

class LineNumberArea : public QWidget
{
public:
    explicit LineNumberArea(ScriptEditor *editor)
        : QWidget(editor)
        , m_editor(editor)
    {}
    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintLineNumbers(event); }

private:
    ScriptEditor *m_editor;
};

ScriptEditor::ScriptEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("scriptEditor"));
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    setFont(mono);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 2);
    m_lineNumbers = new LineNumberArea(this);
    m_highlighter = new PascalHighlighter(document());
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(lineNumberAreaWidth(), 0, 0, 0); });
    // A non-zero dy means the text was scrolled, so the strip's pixels are moved along; otherwise
    // just the changed band is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            m_lineNumbers->scroll(0, dy);
        else
            m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ScriptEditor::updateMarks);
    // The signal above fires on a change of the block count, so the first margin is set by hand.
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

int ScriptEditor::lineNumberAreaWidth() const
{
    int digits = 1;
    for (int max = std::max(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
}

void ScriptEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    // The strip covers the left margin that setViewportMargins keeps free, and has to be placed
    // again whenever the editor's size changes.
    m_lineNumbers->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void ScriptEditor::paintLineNumbers(QPaintEvent *event)
{
    QPainter p(m_lineNumbers);
    p.fillRect(event->rect(), QColor(0xee, 0xee, 0xee));
    // Starts at the first visible block and walks down until it leaves the area to repaint, so the
    // cost does not grow with the length of the script.
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber() + 1;
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            if (number == m_errorLine) {
                p.fillRect(0, top, m_lineNumbers->width(), bottom - top, QColor(0xe0, 0x40, 0x40));
                p.setPen(Qt::white);
            } else
                p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(0, top, m_lineNumbers->width() - 5, fontMetrics().height(), Qt::AlignRight,
                       QString::number(number));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++number;
    }
}

void ScriptEditor::showError(int line, int column)
{
    // Stored before the cursor moves, because that move can already call updateMarks through
    // cursorPositionChanged.
    m_errorLine = line;
    if (line > 0) {
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        if (block.isValid()) {
            // A block's length counts its separator, so length - 1 is the position after the last
            // character: in a line of 6 characters, column 20 ends up at 6 and column 0 at 0.
            QTextCursor c(block);
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                           std::clamp(column - 1, 0, int(block.length()) - 1));
            setTextCursor(c);
            centerCursor();
        }
    }
    updateMarks();
    m_lineNumbers->update();
}

void ScriptEditor::updateMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextEdit::ExtraSelection current;
    current.format.setBackground(QColor(0xf4, 0xf7, 0xff));
    current.format.setProperty(QTextFormat::FullWidthSelection, true);
    current.cursor = textCursor();
    // Without a selection the full-width format covers the cursor's line instead of the selected
    // text.
    current.cursor.clearSelection();
    marks << current;
    if (m_errorLine > 0) {
        const QTextBlock block = document()->findBlockByNumber(m_errorLine - 1);
        if (block.isValid()) {
            QTextEdit::ExtraSelection error;
            error.format.setBackground(QColor(0xff, 0xd6, 0xd6));
            error.format.setProperty(QTextFormat::FullWidthSelection, true);
            error.cursor = QTextCursor(block);
            marks << error;
        }
    }
    setExtraSelections(marks);
}

void ScriptEditor::insertAtCursor(const QString &text)
{
    insertPlainText(text);
    setFocus();
}

} // namespace platform::report::design
