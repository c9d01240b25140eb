#pragma once

// How the program orders and matches texts: Ukrainian alphabetical order and letter-case-blind
// patterns, the same in the store's SQL and in the program's own comparisons.

#include <QChar>
#include <QStringView>

#include <optional>
#include <string_view>

namespace platform {

// Ukrainian alphabetical order (ICU's Ukrainian collation): Ґ after Г, Є after Е, І and Ї after
// И, a small letter just before its capital. Texts the alphabet counts as equal fall back to code
// point order, so that only identical texts compare equal. Negative, zero or positive.
int compareText(QStringView a, QStringView b);
// The same order over UTF-8 texts, without converting them.
int compareTextUtf8(std::string_view a, std::string_view b);

// SQL's LIKE: "%" stands for any run of characters, "_" for any one, a character after the
// escape for itself. Letter case is ignored in every alphabet.
bool likeMatches(QStringView pattern, QStringView text, std::optional<QChar> escape = std::nullopt);

} // namespace platform
