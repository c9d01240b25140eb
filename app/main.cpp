#include "app/Fmain.h"
#include "platform/system/Locale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnela"));
    platform::initLocaleFromSystem();

    // Qt's own buttons and dialogs speak Ukrainian, like the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_uk"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    TMain mainWindow;
    mainWindow.show();
    return QApplication::exec();
}
