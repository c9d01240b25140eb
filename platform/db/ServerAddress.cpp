/*
 * Reads server addresses through libpq's own parser and writes them back for display. parse()
 * turns either form into keyword and value pairs, and the public functions work from those pairs,
 * not from the raw text. A dbname can hold a whole address, so both the password check and the
 * display call themselves on it; each nested address is shorter than the one around it, which ends
 * the recursion.
 */
#include "platform/db/ServerAddress.h"

#include <QList>
#include <QUrl>

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <utility>

namespace platform {

namespace {

using Options = QList<std::pair<QString, QString>>;

bool isUrl(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// The keywords the text sets, in the library's order; none when the library cannot read it. Its
// error text is not kept: it may quote a piece of the password.
std::optional<Options> parse(const QString &text)
{
    // The library accepts an empty text as an address that sets nothing; this test turns it away,
    // along with plain file paths. A path that holds "=" still goes to the library, which refuses
    // keywords it does not know.
    if (!isUrl(text) && !text.contains(QLatin1Char('=')))
        return std::nullopt;
    char *error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(text.toUtf8().constData(), &error), &PQconninfoFree);
    PQfreemem(error);
    if (!options)
        return std::nullopt;
    Options set;
    // The array ends at an entry without a keyword. A null val marks a setting the text does not
    // give, as no defaults are filled in here.
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o) {
        if (o->val)
            set.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    }
    return set;
}

// A keyword that is missing and one set to nothing both give an empty text.
QString valueOf(const Options &options, const char *keyword)
{
    for (const auto &[key, value] : options) {
        if (key == QLatin1String(keyword))
            return value;
    }
    return {};
}

// A dbname may itself be written as an address, password and all: it shows as one, without it.
QString shownDatabase(const QString &dbname) { return isServerAddress(dbname) ? addressForDisplay(dbname) : dbname; }

QString keywordValue(const QString &value)
{
    const bool plain = !value.isEmpty() && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('\''))
        && !value.contains(QLatin1Char('\\'));
    if (plain)
        return value;
    QString quoted = value;
    // Backslashes are doubled first; the other way round, those put before apostrophes would be
    // doubled too. So it's becomes 'it\'s'.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

bool isServerAddress(const QString &text) { return parse(text).has_value(); }

bool addressCarriesPassword(const QString &address)
{
    const std::optional<Options> options = parse(address);
    if (!options)
        return false;
    const QString dbname = valueOf(*options, "dbname");
    return !valueOf(*options, "password").isEmpty() || (isServerAddress(dbname) && addressCarriesPassword(dbname));
}

QString addressForDisplay(const QString &address)
{
    const std::optional<Options> options = parse(address);
    if (!options)
        return QStringLiteral("(адреса сервера, яку не вдалося прочитати)");
    const QString user = valueOf(*options, "user");
    const QString host = valueOf(*options, "host");
    const QString port = valueOf(*options, "port");
    const QString dbname = shownDatabase(valueOf(*options, "dbname"));
    const QString service = valueOf(*options, "service");
    // Only the five values read above go into the result, so a setting the library adds later
    // stays out until it is named here.
    if (isUrl(address)) {
        QString url = QStringLiteral("postgresql://");
        if (!user.isEmpty())
            url += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
        // The characters kept as they are leave the commas of a host list and the colons of an
        // IPv6 address readable.
        url += QString::fromUtf8(QUrl::toPercentEncoding(host, ",[]:"));
        if (!port.isEmpty())
            url += QLatin1Char(':') + port;
        // Encoding turns the slashes of a dbname that is itself an address into %2F, so it stays
        // one part of the path.
        if (!dbname.isEmpty())
            url += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(dbname));
        if (!service.isEmpty())
            url += QStringLiteral("?service=") + QString::fromUtf8(QUrl::toPercentEncoding(service));
        return url;
    }
    QStringList shown;
    // The order is fixed here, not taken from the text: "user=ann password=... host=db" shows as
    // "host=db user=ann".
    const std::pair<const char *, const QString *> kept[] = {
        {"service", &service}, {"host", &host}, {"port", &port}, {"dbname", &dbname}, {"user", &user}};
    for (const auto &[keyword, value] : kept) {
        if (!value->isEmpty())
            shown << QString::fromLatin1(keyword) + QLatin1Char('=') + keywordValue(*value);
    }
    return shown.join(QLatin1Char(' '));
}

} // namespace platform
