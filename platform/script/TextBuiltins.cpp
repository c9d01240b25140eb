/*
 * Implements the script's text functions as a table of names and handlers that textBuiltins()
 * hands out. A handler reads its arguments from a shared list and returns the result; Delete and
 * Insert instead write the changed text back into that list and return an empty value. Positions
 * in scripts count from 1 and are shifted to Qt's 0-based ones inside the handlers. Handlers that
 * could build very long text check the length first.
 */
#include "platform/script/BuiltinSupport.h"
#include "platform/script/TextFormat.h"

#include <QLocale>

namespace platform::script {

namespace {

// Shifts Latin letters by 32, the distance between the cases ('a' is 97, 'A' is 65). Cyrillic and
// other letters stay as they are; the ANSI functions convert those through the locale.
QString asciiCase(const QString &text, bool upper)
{
    QString out = text;
    for (QChar &c : out) {
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        else if (!upper && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}

QString trimmed(const QString &text, bool left, bool right)
{
    qsizetype b = 0, e = text.size();
    // Cuts every code up to the space, so tabs and line breaks go too. In a text of blanks the
    // left scan reaches e, and the right one stops at once because of e > b.
    while (left && b < e && text[b].unicode() <= ' ')
        ++b;
    while (right && e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

// CompareText: Latin letters compare without case, everything else by code; the result is
// the difference at the first mismatch, or of the lengths.
qint64 compareText(const QString &a, const QString &b)
{
    // Examples: "abc" with "ABD" gives 67 - 68 = -1, and "ab" with "ABCD" gives 2 - 4 = -2.
    // Folding upwards places '_' (95) after the letters.
    const QString x = asciiCase(a, true), y = asciiCase(b, true);
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i] != y[i])
            return qint64(x[i].unicode()) - qint64(y[i].unicode());
    return qint64(x.size()) - qint64(y.size());
}

// Kept alphabetical for reading; lookup is by name.
const Builtin kText[] = {
    {"ANSILOWERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QLocale().toLower(a[0].toText())); }},
    {"ANSIUPPERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(QLocale().toUpper(a[0].toText())); }},
    {"CHR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         const qint64 n = a[0].toInt();
         // The result is a single UTF-16 unit; without the check the cast would turn 0x10041 into
         // 0x41.
         if (n < 0 || n > 0xFFFF)
             conversion(QStringLiteral("Неправильний код символу %1").arg(n));
         return Value(QString(QChar(char16_t(n))));
     }},
    {"COMPARETEXT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(compareText(a[0].toText(), a[1].toText())); }},
    {"COPY", 3, 3, 0,
     [](Interpreter &, Args &a) {
         const QString s = a[0].toText();
         // A start below 1 becomes 1 without shortening the count: Copy('abc', -1, 2) gives 'ab'.
         const qint64 from = std::max<qint64>(a[1].toInt(), 1);
         const qint64 count = a[2].toInt();
         if (count <= 0 || from > s.size())
             return Value(QString(""));
         return Value(s.mid(qsizetype(from - 1), qsizetype(std::min<qint64>(count, s.size()))));
     }},
    {"DELETE", 3, 3, 1,
     [](Interpreter &, Args &a) {
         QString s = a[0].toText();
         const qint64 from = a[1].toInt(), count = a[2].toInt();
         // Unlike Copy, a start outside the text changes nothing. A count past the end removes the
         // rest: Delete on 'abcdef' from 5 for 10 leaves 'abcd'.
         if (from >= 1 && from <= s.size() && count > 0)
             s.remove(qsizetype(from - 1), qsizetype(std::min<qint64>(count, s.size())));
         a[0] = Value(s);
         return Value();
     }},
    {"FORMAT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(formatText(a[0].toText(), arrayItems(a[1]))); }},
    {"INSERT", 3, 3, 2,
     [](Interpreter &, Args &a) {
         QString s = a[1].toText();
         // A position out of range moves to the nearest end: for 'abc', 0 inserts in front and 9
         // becomes 4, which appends.
         const qint64 at = std::clamp<qint64>(a[2].toInt(), 1, s.size() + 1);
         if (s.size() + a[0].toText().size() > kMaxLength)
             conversion(QStringLiteral("Занадто довгий текст"));
         s.insert(qsizetype(at - 1), a[0].toText());
         a[1] = Value(s);
         return Value();
     }},
    {"LOWERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(asciiCase(a[0].toText(), false)); }},
    {"POS", 2, 2, 0,
     [](Interpreter &, Args &a) {
         const QString sub = a[0].toText();
         // indexOf gives -1 for no match, so adding 1 yields 0. An empty search text would be
         // found at the start and give 1, hence its own case.
         return Value(qint64(sub.isEmpty() ? 0 : a[1].toText().indexOf(sub) + 1));
     }},
    {"QUOTEDSTR", 1, 1, 0,
     [](Interpreter &, Args &a) {
         QString quoted = a[0].toText();
         // Doubles inner quotes before the outer ones are added, so it's becomes 'it''s'.
         quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
         return Value(QLatin1Char('\'') + quoted + QLatin1Char('\''));
     }},
    {"SAMETEXT", 2, 2, 0, [](Interpreter &, Args &a) { return Value(compareText(a[0].toText(), a[1].toText()) == 0); }},
    {"STRINGOFCHAR", 2, 2, 0,
     [](Interpreter &, Args &a) {
         const QString c = a[0].toText();
         const qint64 n = a[1].toInt();
         if (c.size() != 1)
             conversion(QStringLiteral("StringOfChar потребує одного символу"));
         if (n > kMaxLength)
             conversion(QStringLiteral("Занадто довгий текст"));
         return Value(n > 0 ? QString(qsizetype(n), c[0]) : QString(""));
     }},
    {"STRINGREPLACE", 4, 4, 0,
     [](Interpreter &, Args &a) {
         // Flags: rfReplaceAll = 1, rfIgnoreCase = 2.
         bool all = false, ignoreCase = false;
         // Flags are compared one by one, not as bits: a single 3 would set neither.
         for (const Value &flag : arrayItems(a[3])) {
             all = all || flag.toInt() == 1;
             ignoreCase = ignoreCase || flag.toInt() == 2;
         }
         QString s = a[0].toText();
         const QString from = a[1].toText(), to = a[2].toText();
         // An empty search text would match between all characters, so the text is returned
         // unchanged.
         if (from.isEmpty())
             return Value(s);
         const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
         if (all) {
             // Bounds the inserted text before building it: replacing 'aa' by 'xyz' in 'aaaa'
             // allows at most 4 / 2 = 2 matches, hence 6 characters.
             if (s.size() / from.size() * std::max<qsizetype>(to.size(), 1) > kMaxLength)
                 conversion(QStringLiteral("Занадто довгий текст"));
             return Value(s.replace(from, to, cs));
         }
         const qsizetype at = s.indexOf(from, 0, cs);
         if (at >= 0)
             s.replace(at, from.size(), to);
         return Value(s);
     }},
    {"TRIM", 1, 1, 0, [](Interpreter &, Args &a) { return Value(trimmed(a[0].toText(), true, true)); }},
    {"TRIMLEFT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(trimmed(a[0].toText(), true, false)); }},
    {"TRIMRIGHT", 1, 1, 0, [](Interpreter &, Args &a) { return Value(trimmed(a[0].toText(), false, true)); }},
    {"UPPERCASE", 1, 1, 0, [](Interpreter &, Args &a) { return Value(asciiCase(a[0].toText(), true)); }},
};

} // namespace

// The span refers to a table with static storage, so callers may keep it.
std::span<const Builtin> textBuiltins() { return kText; }

} // namespace platform::script
