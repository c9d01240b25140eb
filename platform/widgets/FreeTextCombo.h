#pragma once

#include <QComboBox>

namespace platform {

// An editable drop-down whose text is exactly what was typed: its list is there to pick from
// (a click in the opened list, or Enter on its highlighted line; F4 or Alt+Down opens it) and
// nothing typed is ever completed or stepped into one of its entries. Up and Down are left to
// the parent, so a grid can move between rows with them.
class FreeTextCombo : public QComboBox
{
public:
    explicit FreeTextCombo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace platform
