#include "app/MainCommands.h"

#include "app/Fmain.h"

#include <stdexcept>
#include <string>

namespace {

// clang-format off
const MainCommand kCommands[] = {
    // handler, run, icon, shortcut, button, hint, main menu, register menu, section menu
    {"nCostAppendClick", &TMain::nCostAppendClick, "document-new", {}, "tbNew", "Створити", "Створити", "Створити", nullptr},
    {"nCostCopyClick", &TMain::nCostCopyClick, "edit-copy", Qt::CTRL | Qt::SHIFT | Qt::Key_N, "tbCopy",
     "Копіювати кошторис", "Копіювати кошторис", "Копіювати кошторис", nullptr},
    {"nCostEditClick", &TMain::nCostEditClick, "document-edit", {}, "tbEdit", "Змінити", "Змінити", "Змінити", nullptr},
    {"nCostDeleteClick", &TMain::nCostDeleteClick, "edit-delete", {}, "tbDelete", "Видалити", "Видалити", "Видалити",
     nullptr},
    {"N19Click", &TMain::N19Click, "edit-find", Qt::CTRL | Qt::Key_F, "tbFind", "Знайти ...", "Знайти ...", nullptr,
     nullptr},
    {"N20Click", &TMain::N20Click, "go-down-search", Qt::Key_F3, nullptr, nullptr, "Продовжити", nullptr, nullptr},
    {"tbSaveClick", &TMain::tbSaveClick, "document-save", Qt::CTRL | Qt::Key_S, "tbSave", "Зберегти", nullptr, nullptr, nullptr},
    {"nRefreshClick", &TMain::nRefreshClick, "view-refresh", Qt::Key_F5, "tbRefresh", "Оновити", "Оновити", "Оновити",
     nullptr},
    {"nCalcClick", &TMain::nCalcClick, "view-time-schedule-calculus", Qt::Key_F9, "tbCalc", "Обчислити", "Розрахунок",
     "Обчислити", nullptr},
    {"nEditParamClick", &TMain::nEditParamClick, "document-properties", Qt::Key_F4, "tbEditParam",
     "Змінити параметри кошториса", nullptr, "Параметри", "Змінити параметри"},
    {"nPrintSmetaClick", &TMain::nPrintSmetaClick, "document-print", Qt::CTRL | Qt::Key_P, "tbPrint", "Друк кошторису",
     "Кошториса", "Перегляд", nullptr},
    {"nFROpenClick", &TMain::nFROpenClick, "document-open", Qt::CTRL | Qt::Key_O, "tbFROpen", "Відкрити шаблон",
     "Відкрити", nullptr, nullptr},
    {"nFREditClick", &TMain::nFREditClick, "tool_pagelayout", {}, "tbFREdit", "Змінити шаблон", "Змінити", nullptr,
     nullptr},
    {"nFRCreateClick", &TMain::nFRCreateClick, "template", {}, nullptr, nullptr, "Створити", nullptr, nullptr},
    {"nListServiceClick", &TMain::nListServiceClick, "view-list-tree", {}, "tbListService", "Збірники цін",
     "Збірники цін", nullptr, nullptr},
    {"nListTemplateClick", &TMain::nListTemplateClick, "view-list-text", {}, "tbListTemplate", "Шаблони кошторисів",
     "Шаблони", nullptr, nullptr},
    {"N1Click", &TMain::N1Click, "view-list-details", {}, nullptr, nullptr, "Параметрів", nullptr, nullptr},
    {"N4Click", &TMain::N4Click, "document-new-from-template", {}, nullptr, nullptr, nullptr, nullptr,
     "Створити кошторис за шаблоном"},
    {"N5Click", &TMain::N5Click, "list-add", {}, nullptr, nullptr, nullptr, nullptr, "Додати розділ"},
    {"N6Click", &TMain::N6Click, "list-remove", {}, nullptr, nullptr, nullptr, nullptr, "Видалити розділ"},
    {"nImportClick", &TMain::nImportClick, "document-import", {}, nullptr, nullptr,
     "Імпорт даних попередньої версії…", nullptr, nullptr},
    {"nCostExcelClick", &TMain::nCostExcelClick, "x-office-spreadsheet", {}, nullptr, nullptr, "Реєстр у Excel…",
     nullptr, nullptr},
    {"nBackupClick", &TMain::nBackupClick, "document-save-as", {}, nullptr, nullptr, "Резервна копія…", nullptr,
     nullptr},
    {"nRestoreClick", &TMain::nRestoreClick, "document-revert", {}, nullptr, nullptr, "Відновити з копії…", nullptr,
     nullptr},
    {"nHistoryClick", &TMain::nHistoryClick, "view-history", {}, nullptr, nullptr, "Історія змін", "Історія змін",
     nullptr},
    {"N13Click", &TMain::N13Click, "help-contents", Qt::Key_F1, nullptr, nullptr, "?", nullptr, nullptr},
};
// clang-format on

} // namespace

std::span<const MainCommand> mainCommands() { return kCommands; }

const MainCommand &mainCommand(std::string_view handler)
{
    for (const MainCommand &c : kCommands) {
        if (handler == c.handler)
            return c;
    }
    throw std::logic_error("the main window has no command " + std::string(handler));
}
