#pragma once

#include "platform/widgets/CommandTable.h"
#include "platform/widgets/GridColumn.h"
#include "platform/widgets/ModeForm.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class ReferenceWindows;

namespace platform {
class DataSource;
class Dataset;
class DbGrid;
class DbNavigator;
} // namespace platform

// Everything in which one list window differs from another.
struct ListConfig
{
    enum class Pane { None, NoteBeside, NameBelow }; // a read-only memo beside or under the grid

    QString caption;
    int helpTopic = 0; // 0: none
    platform::DataSource *source = nullptr;
    QList<platform::GridColumn> columns;
    Pane pane = Pane::None;
    QString deletePrompt; // followed by the field's whole text and " ?"
    QString deleteField;
    // The `CostLnk` field that points at a row of this list, so that deleting a row used by
    // estimates says so first; empty for lists that estimates do not point at.
    QString estimateLink;
    // The card of a row, made on first use; none for a list whose rows are edited in its grid.
    std::function<platform::ModeForm *(QWidget *parent)> makeCard;
};

// A list of one dataset's rows, for maintenance and for picking one, driven by the mode word:
// the tool bar, the navigator, the grid and its popup menu are those of every list.
class TListWindow : public platform::ModeForm
{
    Q_OBJECT

public:
    TListWindow(ReferenceWindows &windows, ListConfig config, QWidget *parent);

    // Shows the window keeping the mode word it has, and returns the word it left.
    QString showAsIs();

    void FormShow() override;
    void ToolButton3Click();  // create
    void ToolButton26Click(); // change
    void ToolButton1Click();  // delete
    void ToolButton2Click();  // choose
    void DBGrid1DblClick();

    // The card, made on first use; null for a list edited in its grid.
    platform::ModeForm *card();
    platform::Dataset &dataset() const;

    QToolBar *ToolBar6;
    platform::DbNavigator *DBNavigator;
    platform::DbGrid *DBGrid1;
    QMenu *PopupMenu1;
    QAction *MenuItem4;
    QAction *MenuItem5;
    QAction *MenuItem6;
    QAction *N3;

protected:
    // More commands of this list, its keys acting in the grid; the tool bar shows those named,
    // at its end ("" for a separator).
    void addCommands(const std::vector<platform::Command> &commands, const QStringList &tools = {});
    platform::CommandTable &commands() const { return *m_commands; }
    ReferenceWindows &windows() const { return m_windows; }

    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addTools(const QStringList &names);
    bool editsInGrid() const { return !m_config.makeCard; }

    ReferenceWindows &m_windows;
    ListConfig m_config;
    std::unique_ptr<platform::CommandTable> m_commands;
    platform::ModeForm *m_card = nullptr;
};
