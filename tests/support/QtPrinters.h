#pragma once

// Lets GoogleTest show Qt values in its failure messages instead of their bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
