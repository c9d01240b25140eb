#pragma once

// A server's address as the client library reads it: a URL ("postgresql://user@host/db?...")
// or keywords ("host=... dbname=... user=..."), with quotes and escapes. Read by the library
// itself, so that what the program shows of an address is what it connects to, and never the
// password.

#include <QString>

namespace platform {

// Whether the client library reads the text as an address: a URL, or keywords it knows.
bool isServerAddress(const QString &text);
// Whether the address carries a password, in any of its forms.
bool addressCarriesPassword(const QString &address);
// The address for messages: the server, port, database, user or service it names, in the form it
// was written in, without the password or any other setting. An address the library cannot
// read shows as a text that holds nothing of it.
QString addressForDisplay(const QString &address);

} // namespace platform
