#pragma once

// The report designer: a modal window on the report component. The page drawn to scale
// with its bands and objects (with rulers, a grid and snapping), the data tree and the
// function list on the left, the properties of the selection on the right, the script on
// its own tab; page settings, preview, save and save as. Saving writes the template to a
// temporary file and renames it over the old one, so a failed save loses nothing.

#include "platform/report/designer/DesignDocument.h"
#include "platform/widgets/CommandTable.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace platform::report {
class Report;
}

namespace platform::report::design {

class DataTree;
class DesignSurface;
class FunctionList;
class PropertyPanel;
class Ruler;
class ScriptEditor;

class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    // Designs the report's template; a report without pages gets one page, "Page1".
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    DesignDocument &document() { return m_doc; }
    DesignSurface *surface() const { return m_surface; }
    PropertyPanel *properties() const { return m_properties; }
    DataTree *dataTree() const { return m_data; }
    FunctionList *functions() const { return m_functions; }
    ScriptEditor *scriptEditor() const { return m_script; }
    QTabWidget *tabs() const { return m_tabs; }
    // Every command by its object name ("save", "undo", "band.MasterData", "insert.Text").
    QAction *action(const QString &name) const { return m_commands.find(name); }

    // Save under the report's file name, asking for one when it has none. False when not
    // saved (cancelled or failed; the message has been shown and nothing is lost).
    bool save();
    bool saveAs();
    bool saveTo(const QString &path);
    // The preview names itself and the files it writes so (the estimate printed); by default
    // after the template.
    void setPreviewName(const QString &name) { m_previewName = name; }
    void preview();
    void pageSettings();
    void editVariables();
    // Compiles the script; an error is marked at its line. True when it compiles.
    bool checkScript();
    // Asks about unsaved changes; true when the designer may close.
    bool mayClose();

    static QString fileFilter() { return QStringLiteral("Шаблон звіту (*.fr3)"); }

public slots:
    // Every way of closing (the window's close, the close command) comes here and asks once.
    void reject() override;

protected:
    // Esc cancels what is in hand on the sheet (a drag, an insert, the selection); the window
    // closes by its own close only, which asks about unsaved changes.
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The commands, by the menu they sit in.
    std::vector<Command> fileCommands();
    std::vector<Command> editCommands();
    std::vector<Command> insertCommands();
    std::vector<Command> arrangeCommands();
    std::vector<Command> viewCommands();
    QMenuBar *buildMenus();
    QToolBar *buildToolBar();
    QSplitter *buildPanes();
    QWidget *buildPageTab();
    QWidget *buildScriptTab();
    void connectPanes();
    void connectDocument();
    void addPage();
    void deletePage();
    void moveBand(int band, int step);
    void armInsert(ObjectKind kind);
    void insertField(const QString &dataset, const QString &field);
    void updateTitle();
    void updateRulers();
    void updateActions();
    void syncScript();
    void copy();
    void paste();
    void fillPages();
    void restoreSettings();
    void saveSettings();
    QString lastFolder() const;

    Report &m_report;
    DesignDocument m_doc;
    CommandTable m_commands{this};
    QMenu *m_contextMenu = nullptr;
    DesignSurface *m_surface = nullptr;
    QScrollArea *m_scroll = nullptr;
    Ruler *m_hRuler = nullptr;
    Ruler *m_vRuler = nullptr;
    PropertyPanel *m_properties = nullptr;
    DataTree *m_data = nullptr;
    FunctionList *m_functions = nullptr;
    ScriptEditor *m_script = nullptr;
    QLabel *m_scriptStatus = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_pages = nullptr;
    QLabel *m_status = nullptr;
    bool m_syncing = false;
    bool m_closing = false;
    QString m_previewName;
};

// The report component's "design report": the designer, modal, on the report; the window
// behind it takes no input until it closes. The report keeps its file name (saving writes
// the same file) and, after a save, the saved template. Its preview is named `previewName`.
void designReport(Report &report, QWidget *parent, const QString &previewName);

} // namespace platform::report::design
