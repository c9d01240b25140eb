/*
 * Puts Qt's own interface texts into Ukrainian through two translators owned by the application
 * object, one loaded from qtbase_uk and one answering from a fixed table. Qt asks the table first.
 * A null answer there passes the lookup on to the loaded file, and a text found in neither stays
 * as the source has it.
 */
#include "platform/widgets/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace platform {

namespace {

struct QtText
{
    const char *context;
    const char *source;
    const char *ukrainian;
};

// Texts of Qt 6 that its Ukrainian file does not hold yet, and the OK button, which the
// program's own dialogs call «Гаразд».
constexpr QtText kQtTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Тека"},
    {"QAbstractFileIconProvider", "File Folder", "Тека"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлик"},
    {"QPlatformTheme", "OK", "Гаразд"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Двобічний друк"},
    {"QPrintSettingsOutput", "Off", "Вимкнено"},
    {"QPrintSettingsOutput", "Long side binding", "Переплетення по довгому краю"},
    {"QPrintSettingsOutput", "Short side binding", "Переплетення по короткому краю"},
    {"QPrintSettingsOutput", "Pages", "Сторінки"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Сторінки або проміжки через кому; проміжок — два числа через дефіс. Наприклад, 3,5-7,9 друкує "
     "сторінки 3, 5, 6, 7 і 9."},
};

class ProgramQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // Context and source must both match an entry exactly. The disambiguation and the plural
    // number are ignored, so an entry serves every use of its text in that context.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        for (const QtText &t : kQtTexts)
            if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0)
                return QString::fromUtf8(t.ukrainian);
        // A null string tells Qt that this translator has no answer, so the search goes on.
        return {};
    }

    // Nothing is ever loaded into this translator, so the inherited check would call it empty
    // despite the table.
    bool isEmpty() const override { return false; }
};

} // namespace

bool installQtTexts()
{
    auto *qt = new QTranslator(QCoreApplication::instance());
    const bool found = qt->load(QStringLiteral("qtbase_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // A translator that failed to load is not installed; it stays a child of the application
    // object and goes with it.
    if (found)
        QCoreApplication::installTranslator(qt);
    // The one installed last is asked first.
    QCoreApplication::installTranslator(new ProgramQtTexts(QCoreApplication::instance()));
    return found;
}

} // namespace platform
