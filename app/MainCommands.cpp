/*
 * Builds the table that ties each command of the main window to the TMain method that carries it
 * out. An entry holds the handler's name, menu words, shortcut, icon, hint and tool button name,
 * plus other words for particular menus; what an entry leaves out keeps its default. Building the
 * table runs no handler: an entry keeps a callable, and the window's method is entered when that
 * callable is invoked. The callables refer to the window passed in, so it has to outlive the
 * returned vector and copies of its entries.
 */
#include "app/MainCommands.h"

#include "app/Fmain.h"
#include "platform/widgets/ErrorReport.h"

// The name string repeats the handler's identifier by hand and TMain::commandActions finds actions
// by it, so renaming a handler means changing both; the compiler checks only the member pointer.
// The text cannot serve as a key: "Змінити" belongs to both nCostEditClick and nFREditClick. Words
// replace the text in one place: nCalcClick reads "Розрахунок", but "Обчислити" under
// kRegisterMenu. Designated initialisers must follow the order of Command's fields, so a value
// added to an entry goes at its declared place.
std::vector<platform::Command> mainCommands(TMain &main)
{
    // Binds a member pointer to the window. The parameter type admits only methods that take
    // nothing and return void; a handler needing an argument would want a lambda of its own.
    const auto run = [&main](void (TMain::*handler)()) {
        // The handler is captured by value because it is a parameter that is gone once this lambda
        // returns, long before the command runs.
        return platform::guardedCommand([&main, handler] { (main.*handler)(); });
    };
    // clang-format off
    return {
        {.name = "nCostAppendClick", .text = "Створити", .icon = "document-new", .run = run(&TMain::nCostAppendClick),
         .tip = "Створити", .button = "tbNew"},
        {.name = "nCostCopyClick", .text = "Копіювати кошторис", .key = Qt::CTRL | Qt::SHIFT | Qt::Key_N, .icon = "edit-copy",
         .run = run(&TMain::nCostCopyClick), .tip = "Копіювати кошторис", .button = "tbCopy"},
        {.name = "nCostEditClick", .text = "Змінити", .icon = "document-edit", .run = run(&TMain::nCostEditClick),
         .tip = "Змінити", .button = "tbEdit"},
        {.name = "nCostDeleteClick", .text = "Видалити", .icon = "edit-delete", .run = run(&TMain::nCostDeleteClick),
         .tip = "Видалити", .button = "tbDelete"},
        {.name = "N19Click", .text = "Знайти ...", .key = Qt::CTRL | Qt::Key_F, .icon = "edit-find", .run = run(&TMain::N19Click),
         .tip = "Знайти ...", .button = "tbFind"},
        {.name = "N20Click", .text = "Продовжити", .key = Qt::Key_F3, .icon = "go-down-search", .run = run(&TMain::N20Click)},
        {.name = "tbSaveClick", .key = Qt::CTRL | Qt::Key_S, .icon = "document-save", .run = run(&TMain::tbSaveClick),
         .tip = "Зберегти", .button = "tbSave"},
        {.name = "nRefreshClick", .text = "Оновити", .key = Qt::Key_F5, .icon = "view-refresh", .run = run(&TMain::nRefreshClick),
         .tip = "Оновити", .button = "tbRefresh"},
        {.name = "nCalcClick", .text = "Розрахунок", .key = Qt::Key_F9, .icon = "view-time-schedule-calculus",
         .run = run(&TMain::nCalcClick), .tip = "Обчислити", .button = "tbCalc", .words = {{kRegisterMenu, "Обчислити"}}},
        {.name = "nEditParamClick", .key = Qt::Key_F4, .icon = "document-properties", .run = run(&TMain::nEditParamClick),
         .tip = "Змінити параметри кошториса", .button = "tbEditParam",
         .words = {{kRegisterMenu, "Параметри"}, {kSectionMenu, "Змінити параметри"}}},
        {.name = "nPrintSmetaClick", .text = "Кошториса", .key = Qt::CTRL | Qt::Key_P, .icon = "document-print",
         .run = run(&TMain::nPrintSmetaClick), .tip = "Друк кошторису", .button = "tbPrint", .words = {{kRegisterMenu, "Перегляд"}}},
        {.name = "nFROpenClick", .text = "Відкрити", .key = Qt::CTRL | Qt::Key_O, .icon = "document-open",
         .run = run(&TMain::nFROpenClick), .tip = "Відкрити шаблон", .button = "tbFROpen"},
        {.name = "nFREditClick", .text = "Змінити", .icon = "tool_pagelayout", .run = run(&TMain::nFREditClick),
         .tip = "Змінити шаблон", .button = "tbFREdit"},
        {.name = "nFRCreateClick", .text = "Створити", .icon = "template", .run = run(&TMain::nFRCreateClick)},
        {.name = "nListServiceClick", .text = "Збірники цін", .icon = "view-list-tree", .run = run(&TMain::nListServiceClick),
         .tip = "Збірники цін", .button = "tbListService"},
        {.name = "nListTemplateClick", .text = "Шаблони", .icon = "view-list-text", .run = run(&TMain::nListTemplateClick),
         .tip = "Шаблони кошторисів", .button = "tbListTemplate"},
        {.name = "N1Click", .text = "Параметрів", .icon = "view-list-details", .run = run(&TMain::N1Click)},
        {.name = "N4Click", .icon = "document-new-from-template", .run = run(&TMain::N4Click),
         .words = {{kSectionMenu, "Створити кошторис за шаблоном"}}},
        {.name = "N5Click", .icon = "list-add", .run = run(&TMain::N5Click), .words = {{kSectionMenu, "Додати розділ"}}},
        {.name = "N6Click", .icon = "list-remove", .run = run(&TMain::N6Click), .words = {{kSectionMenu, "Видалити розділ"}}},
        {.name = "nImportClick", .text = "Імпорт даних попередньої версії…", .icon = "document-import", .run = run(&TMain::nImportClick)},
        {.name = "nCostExcelClick", .text = "Реєстр у Excel…", .icon = "x-office-spreadsheet", .run = run(&TMain::nCostExcelClick)},
        {.name = "nBackupClick", .text = "Резервна копія…", .icon = "document-save-as", .run = run(&TMain::nBackupClick)},
        {.name = "nRestoreClick", .text = "Відновити з копії…", .icon = "document-revert", .run = run(&TMain::nRestoreClick)},
        {.name = "nHistoryClick", .text = "Історія змін", .icon = "view-history", .run = run(&TMain::nHistoryClick)},
        {.name = "N13Click", .text = "?", .key = Qt::Key_F1, .icon = "help-contents", .run = run(&TMain::N13Click)},
    };
    // clang-format on
}
