#pragma once

// The template's script: a Pascal editor with line numbers and colouring, and the place of
// a compile error (its line marked, the cursor at its column).

#include <QPlainTextEdit>

namespace platform::report::design {

class PascalHighlighter;

class ScriptEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ScriptEditor(QWidget *parent = nullptr);

    // 1-based; line 0 clears the mark.
    void showError(int line, int column);
    void clearError() { showError(0, 0); }
    int errorLine() const { return m_errorLine; }
    int lineNumberAreaWidth() const;
    void insertAtCursor(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class LineNumberArea;
    void paintLineNumbers(QPaintEvent *event);
    void updateMarks();

    QWidget *m_lineNumbers = nullptr;
    PascalHighlighter *m_highlighter = nullptr;
    int m_errorLine = 0;
};

} // namespace platform::report::design
