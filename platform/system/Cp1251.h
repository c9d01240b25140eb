#pragma once

// The Windows Cyrillic code page, for the files that must stay in it (the run log).
// Texts are Unicode everywhere else.

#include <QByteArray>
#include <QString>

namespace platform {

QString fromCp1251(const QByteArray &bytes);
// A character the code page lacks is written as "?".
QByteArray toCp1251(const QString &text);
bool isCp1251(QChar c);

} // namespace platform
