// varnela-paradox-folder REGISTER_FOLDER OUT_FOLDER: writes the register of a working folder
// as the previous program's Paradox tables, with pxlib's own writer, to try the import by hand.

#include "data/Schema.h"
#include "platform/db/Database.h"
#include "tests/support/paradox/ParadoxFolderWriter.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("usage: varnela-paradox-folder REGISTER_FOLDER OUT_FOLDER\n", stderr);
        return 2;
    }
    try {
        platform::Database source(args[0] + QStringLiteral("/smeta.sqlite"), varnelaSchema());
        QDir().mkpath(args[1]);
        writeParadoxFolder(source.connection(), source.schema().tables.mid(0, 14), args[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "varnela-paradox-folder: %s\n", e.what());
        return 1;
    }
    return 0;
}
