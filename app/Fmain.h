#pragma once

#include "platform/widgets/CommandTable.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QMenu;
class QSplitter;
class QToolButton;
class ReferenceWindows;
class TDM4;
class TEditParam;
class TNewCost;
class TSeekCost;
struct UnpricedSection;

namespace platform {
class DbGrid;
class DbNavigator;
namespace report {
class Report;
}
} // namespace platform

// The main window: the register of estimates with the sections, parameters and value lines of
// the current one beneath it, and every command of the program.
class TMain : public QMainWindow
{
    Q_OBJECT

public:
    // Touches no dataset: the data module is created after the window.
    explicit TMain(QWidget *parent = nullptr);
    ~TMain() override;

    // Binds the grids and the navigator to the data module.
    void attachData(TDM4 &dm);

    void SortCost();
    void nCostAppendClick();   // create an estimate
    void nCostCopyClick();     // copy it into a new one
    void nCostEditClick();     // change it
    void nCostDeleteClick();   // delete it
    void tbSaveClick();        // save
    void N13Click();           // help
    void nImportClick();       // bring over the previous program's data
    void nCostExcelClick();    // the register as a spreadsheet
    void nRefreshClick();      // re-read the register: others' new and changed estimates show
    void nHistoryClick();      // who changed the estimate, and when
    void nBackupClick();       // a copy of the register where the user wants it
    void nRestoreClick();      // the register put back from a copy
    void nListServiceClick();  // price collections
    void nListTemplateClick(); // estimate templates
    void N1Click();            // kinds of parameters
    void N4Click();            // compose from a template
    void OfferTemplate();
    void N5Click();          // add a section
    void N6Click();          // delete a section
    void nCalcClick();       // calculate
    void nPrintSmetaClick(); // print the estimate
    void nFROpenClick();     // print with a chosen template
    void nFREditClick();     // change a template
    void nFRCreateClick();   // make a new template
    void nEditParamClick();  // parameters
    void N19Click();         // search
    void N20Click();         // search on

    // The actions of a command, named by its handler ("nCalcClick"): its own, which the toolbar
    // and the main menu show, and its items in the context menus and on the bar.
    QList<QAction *> commandActions(const QString &handler) const;
    QToolButton *sortButton(const QString &name) const;

    QString WorkDir;
    QString HelpFile;

    platform::DbGrid *DBGridCost = nullptr;
    platform::DbGrid *DBGridCostLnk = nullptr;
    platform::DbGrid *DBGridCostParam = nullptr;
    platform::DbGrid *DBGridCostValue = nullptr;
    QMenu *pMenuCost = nullptr;
    QMenu *pMenuCostLnk = nullptr;
    // The report component, with the data module's report datasets once data is attached.
    std::unique_ptr<platform::report::Report> frxReport;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildSortStrip(QWidget *strip);
    void placeSortButtons();
    void inDateOrder();
    TNewCost &card();
    TEditParam &parameterEditor();
    // The rest of the estimate's making once its sections have come from the template.
    void completeFromTemplate();
    // Every calculation the user starts says which sections it could not price.
    void tellUnpriced(const std::vector<UnpricedSection> &sections);

    platform::CommandTable m_commands{this};
    TDM4 *m_dm = nullptr;
    QButtonGroup *m_sortGroup = nullptr;
    QList<QToolButton *> m_sortButtons;
    QWidget *m_sortStrip = nullptr;
    QSplitter *m_registerSplit = nullptr;
    QSplitter *m_sectionSplit = nullptr;
    QSplitter *m_bottomSplit = nullptr;
    QAction *m_navigatorAction = nullptr;
    // The list and card windows of collections, templates and kinds, made on first use.
    std::unique_ptr<ReferenceWindows> m_reference;
    // Made on first use and kept; declared last, so they are destroyed first.
    std::unique_ptr<TNewCost> m_card;
    std::unique_ptr<TEditParam> m_editParam;
    std::unique_ptr<TSeekCost> m_seekCost;
};

// The single instance.
extern TMain *Main;
