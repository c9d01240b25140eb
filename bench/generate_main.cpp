// varnela-gen FOLDER [ESTIMATES]: fills a working folder with a synthetic register, for
// trying the program and its tools at realistic scale.

#include "bench/DataGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "Usage: varnela-gen FOLDER [ESTIMATES]\n";
        return 2;
    }
    GeneratedScale scale;
    if (args.size() > 1)
        scale.estimates = args[1].toInt();
    try {
        QDir().mkpath(args[0]);
        generateWorkingFolder(args[0], scale);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "varnela-gen: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
