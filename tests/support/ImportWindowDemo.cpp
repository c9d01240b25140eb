// import_window_demo WORKFOLDER PARADOX SHOTS: the import window in a real window (for
// xvfb-run), importing PARADOX into the working folder's register; screenshots of its progress
// and of its closing table go to SHOTS. Not run by CTest.

#include "app/FImport.h"
#include "data/Data4.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        std::fputs("usage: import_window_demo WORKFOLDER PARADOX SHOTS\n", stderr);
        return 2;
    }
    QDir().mkpath(args[2]);
    TDM4 dm(args[0]);
    dm.openDatasets({});
    TImportWindow window(dm, args[1], false, nullptr, QStringLiteral(VARNELA_CLI));
    int shot = 0;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout,
                     [&] { window.grab().save(QStringLiteral("%1/progress-%2.png").arg(args[2]).arg(++shot)); });
    grabber.start(800);
    window.show();
    const bool ended = QTest::qWaitFor([&] { return window.Button->text() == QStringLiteral("Закрити"); }, 600000);
    grabber.stop();
    if (!ended) {
        std::fputs("import_window_demo: the import did not end in ten minutes\n", stderr);
        return 1;
    }
    QTest::qWait(300);
    window.grab().save(args[2] + QStringLiteral("/closing-table.png"));
    std::printf("%d progress screenshots, then the closing table, in %s\n", shot, qPrintable(args[2]));
    return 0;
}
