// What messages show of a register's location: a server's address in any of the forms the client
// library reads, never with its password.

#include "platform/db/ServerAddress.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresConnection.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Address
{
    const char *location;
    const char *shown;
    bool carriesPassword;
};

// Every password below holds "s3cr" or "Таємн"; none may show.
const Address kAddresses[] = {
    {"postgresql://olena:s3cret@server/varnela", "postgresql://olena@server/varnela", true},
    {"postgresql://olena:s3cr%40t@server:5433/varnela?sslmode=verify-full", "postgresql://olena@server:5433/varnela",
     true},
    {"postgresql://olena:Таємниця@server/varnela", "postgresql://olena@server/varnela", true},
    {"postgresql://olena@server/varnela?password=s3cret", "postgresql://olena@server/varnela", true},
    {"postgres://server/varnela?user=olena&password=s3cret", "postgresql://olena@server/varnela", true},
    {"postgresql://olena@%2Ftmp%2Fpg/varnela_test?options=-csearch_path%3Dt1",
     "postgresql://olena@%2Ftmp%2Fpg/varnela_test", false},
    {"host=server dbname=varnela user=olena password=s3cret", "host=server dbname=varnela user=olena", true},
    {"user=olena password=s3cret host=server dbname=varnela", "host=server dbname=varnela user=olena", true},
    {"host=server password='s3cr et\\'x' dbname='my register'", "host=server dbname='my register'", true},
    {"password = s3cret host=server port=5433", "host=server port=5433", true},
    {"host=server dbname=varnela password=\"s3cret\"", "host=server dbname=varnela", true},
    {"service=office password=s3cret", "service=office", true},
    {"service=office", "service=office", false},
    {"host=server dbname=varnela", "host=server dbname=varnela", false},
    // The connection reads a dbname that is an address as one.
    {"dbname='postgresql://olena:s3cret@server/varnela'", "dbname=postgresql://olena@server/varnela", true},
    // What the library cannot read shows nothing of itself.
    {"postgresql://olena:s3cr%zzt@server/varnela", "(адреса сервера, яку не вдалося прочитати)", false},
    {"host=server password= s3cr et", "(адреса сервера, яку не вдалося прочитати)", false},
    {"dbname=varnela password='s3cret", "(адреса сервера, яку не вдалося прочитати)", false},
    // A file is shown as it is.
    {"/home/olena/varnela/smeta.sqlite", "/home/olena/varnela/smeta.sqlite", false},
};

} // namespace

TEST(ServerAddress, MessagesShowAnAddressWithoutItsPassword)
{
    for (const Address &a : kAddresses) {
        const QString location = QString::fromUtf8(a.location);
        const QString shown = storeDisplayName(location);
        EXPECT_EQ(shown, QString::fromUtf8(a.shown)) << a.location;
        EXPECT_FALSE(shown.contains(QLatin1String("s3cr")) || shown.contains(QStringLiteral("Таємн"))) << a.location;
        EXPECT_EQ(addressCarriesPassword(location), a.carriesPassword) << a.location;
    }
}

TEST(ServerAddress, AnyKeywordsTheLibraryReadsNameAServer)
{
    for (const char *location : {"user=olena password=s3cret host=server", "port=5433 dbname=varnela", "host=server"})
        EXPECT_TRUE(isServerStore(QString::fromLatin1(location))) << location;
    for (const char *location : {"smeta.sqlite", "/home/olena/a=b/smeta.sqlite", "C:\\Варнела\\smeta.sqlite"})
        EXPECT_FALSE(isServerStore(QString::fromUtf8(location))) << location;
}

// A server that cannot be reached is named in the message, its password never.
TEST(ServerAddress, AFailedConnectionNamesTheServerWithoutThePassword)
{
    for (const char *location : {"host=/nonexistent/socket dbname=varnela user=olena password=s3cret",
                                 "postgresql://olena:s3cret@%2Fnonexistent%2Fsocket/varnela",
                                 "postgresql://olena:s3cr%zzt@server/varnela", "host=/nonexistent password= s3cr et"}) {
        try {
            PostgresConnection connection{QString::fromLatin1(location)};
            ADD_FAILURE() << "connected: " << location;
        } catch (const DatabaseError &e) {
            EXPECT_FALSE(e.message().contains(QLatin1String("s3cr"))) << e.message().toStdString();
        }
    }
}
