/*
 * Puts amounts and dates into Ukrainian words and reads integers, reals and Roman numerals out of
 * loosely typed text. An amount is split into millions, thousands and hryvnias, and each group
 * passes through the same helper, which draws on the public word functions. The readers trim their
 * input first and then keep or match only what they understand, so stray characters seldom stop
 * them. Unusable input mostly gives an empty string, zero or the caller's default; only the real
 * reader and the trailing-number increment throw ConversionError. Nothing is kept between calls,
 * but reading a real depends on the platform's current decimal separator.
 */
#include "helpers/OriFunctions.h"

#include "helpers/PluralForm.h"

#include "platform/Errors.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// The apostrophe inside these words is the grave accent, and the January name starts with a
// Latin "c": templates and stored texts carry them so.
constexpr std::array<const char16_t *, 20> kUnits = {
    u"",
    u"один ",
    u"два ",
    u"три ",
    u"чотири ",
    u"п`ять ",
    u"шість ",
    u"сім ",
    u"вісім ",
    u"дев`ять ",
    u"десять ",
    u"одиннадцять ",
    u"дванадцять ",
    u"тринадцять ",
    u"чотирнадцять ",
    u"п`ятнадцять ",
    u"шістнадцять ",
    u"сімнадцять ",
    u"вісімнадцять ",
    u"дев`ятнадцять ",
};
// Indexed by the tens digit. Entries 0 and 1 are empty because ten to nineteen are whole words in
// kUnits.
constexpr std::array<const char16_t *, 10> kTens = {
    u"",           u"",           u"двадцять ", u"тридцять ",   u"сорок ",
    u"п`ятдесят ", u"шістдесят ", u"сімдесят ", u"вісімдесят ", u"дев`яносто ",
};
constexpr std::array<const char16_t *, 10> kHundreds = {
    u"",          u"сто ",      u"двісті ", u"триста ",   u"чотириста ",
    u"п`ятьсот ", u"шістьсот ", u"сімсот ", u"вісімсот ", u"дев`ятьсот ",
};
constexpr std::array<const char16_t *, 12> kMonths = {
    u"cічня", u"лютого", u"березня", u"квітня", u"травня",    u"червня",
    u"липня", u"серпня", u"вересня", u"жовтня", u"листопада", u"грудня",
};
// Entry i holds the numeral for i + 1, so both conversions shift by one.
constexpr std::array<const char16_t *, 20> kRoman = {
    u"I",  u"II",  u"III",  u"IV",  u"V",  u"VI",  u"VII",  u"VIII",  u"IX",  u"X",
    u"XI", u"XII", u"XIII", u"XIV", u"XV", u"XVI", u"XVII", u"XVIII", u"XIX", u"XX",
};

// Amounts this far out have long lost their leading words; the limit only keeps the
// integer arithmetic below defined.
constexpr double kAmountLimit = 1e15;

QString word(const char16_t *text) { return QString::fromUtf16(text); }

// ASCII digits only, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Blanks in the sense of the stored texts: every character up to and including the space.
QString trimBlanks(const QString &text)
{
    // QString::trimmed would also strip the no-break space (U+00A0); here it stays, being above
    // 0x20.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

int clampToInt(qint64 n) { return int(std::clamp<qint64>(n, INT_MIN, INT_MAX)); }

// Hundreds, tens and units of one group of digits, then the group's own word.
void appendGroup(QString &text, qint64 group, bool masculine, QString (*groupWord)(int))
{
    text += HundredsWord(clampToInt(group / 100));
    // The remainder is 0 to 99 for a non-negative group. Below 20 it stays whole, since 11 to 19
    // have words of their own; from 20 on only the units digit is left, and that also picks the
    // group word's form. For 345 the steps are 3 hundreds, 4 tens, then r = 5 for both the units
    // and the group word.
    int r = int(group - 100 * (group / 100));
    if (r >= 20) {
        text += TensWord(r / 10);
        r %= 10;
    }
    text += UnitsWord(r, masculine);
    text += groupWord(r);
}

QString conversionMessage(const QString &text, const char *what)
{
    return QStringLiteral("\"%1\" не є правильним %2").arg(text, QString::fromUtf8(what));
}

} // namespace

QString UnitsWord(int n, bool masculine)
{
    // Zero yields nothing, so a round group such as 20 gets its tens word and goes straight on to
    // the group word. The bounds also keep the table index valid.
    if (n < 1 || n > 19)
        return {};
    // Only one and two differ by gender: thousands, hryvnias and kopecks are feminine, millions
    // masculine.
    if (!masculine && n == 1)
        return word(u"одна ");
    if (!masculine && n == 2)
        return word(u"дві ");
    return word(kUnits[n]);
}

QString TensWord(int n) { return n >= 2 && n <= 9 ? word(kTens[n]) : QString(); }

QString HundredsWord(int n) { return n >= 1 && n <= 9 ? word(kHundreds[n]) : QString(); }

QString MillionsWord(int n) { return formByUnits(n, u"мільйон ", u"мільйона ", u"мільйонів "); }

QString ThousandsWord(int n) { return formByUnits(n, u"тисяча ", u"тисячі ", u"тисяч "); }

QString CurrencyWord(int n) { return formByUnits(n, u"гривня ", u"гривні ", u"гривень "); }

QString KopecksWord(int n)
{
    // From 20 on the second digit decides the form: 45 is judged as 5. Smaller numbers go in
    // whole, so that 11 is not taken for 1.
    if (n >= 20)
        n = QString::number(n).at(1).digitValue();
    return formByUnits(n, u"копійка ", u"копійки ", u"копійок ");
}

QString KopecksDigits(int n)
{
    const QString digits = QString::number(n);
    return (digits.size() == 1 ? QLatin1String("0") : QLatin1String()) + digits + QLatin1Char(' ');
}

QString AmountToWords(double amount, bool showCent)
{
    // NaN and infinities count as zero, because converting them to an integer below would be
    // undefined.
    if (!std::isfinite(amount))
        amount = 0;
    amount = std::clamp(amount, -kAmountLimit, kAmountLimit);
    const double whole = std::trunc(amount);
    // The difference carries binary noise: 12.29 leaves only about 0.29, which is why the kopecks
    // are rounded and not truncated.
    const double fraction = amount - whole;
    const qint64 w = qint64(whole);

    QString text;
    const qint64 millions = w / 1000000;
    if (millions > 0)
        appendGroup(text, millions, true, MillionsWord);
    const qint64 thousands = (w - 1000000 * millions) / 1000;
    if (thousands > 0)
        appendGroup(text, thousands, false, ThousandsWord);

    const qint64 hryvnias = w - 1000000 * millions - 1000 * thousands;
    // An amount under one hryvnia still needs a number word: 0.50 starts with the word for zero,
    // and the group below adds only the currency word.
    if (w == 0)
        text = word(u"нуль ");
    // With no hryvnias left, as in 5000, the currency word must still close the whole part.
    if (double(hryvnias) + fraction > 0)
        appendGroup(text, hryvnias, false, CurrencyWord);
    else
        text += CurrencyWord(0);

    if (showCent) {
        // Ties go to the even neighbour, as the rounding mode has it by default.
        const int kopecks = int(std::nearbyint(fraction * 100));
        text += KopecksDigits(kopecks) + KopecksWord(kopecks);
    }
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString DateToWords(double date)
{
    if (platform::isNoDate(date))
        return {};
    const QDate d = platform::dateFromValue(date);
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 %2 %3 року")
        .arg(QString::number(d.day()), word(kMonths[d.month() - 1]), QString::number(d.year()));
}

QString ShortenPersonName(const QString &name, bool surnameFirst)
{
    const QChar blank = QLatin1Char(' ');
    const QChar dot = QLatin1Char('.');
    // A dot in second place means the name already starts with an initial; without a blank there
    // is nothing to shorten. Both come back unchanged.
    if (name.indexOf(dot) == 1 || !name.contains(blank))
        return name;

    const qsizetype firstBlank = name.indexOf(blank);
    const QString surname = name.left(firstBlank);
    QString rest = trimBlanks(name.mid(firstBlank + 1));
    QString initials;
    // Handles the first of two given names, parted by a blank or only by a dot. "Xxx Yyy Zzz" and
    // "Xxx Y.Z." both end as "Xxx Y. Z." when the surname goes first.
    if (rest.contains(blank)) {
        initials += blank + rest.left(1) + dot;
        rest = trimBlanks(rest.mid(rest.indexOf(blank) + 1));
    } else if (rest.contains(dot)) {
        initials += dot + rest.left(1) + dot;
        rest = trimBlanks(rest.mid(rest.indexOf(dot) + 1));
    }
    if (!rest.isEmpty())
        initials += blank + rest.left(1) + dot;

    initials = trimBlanks(initials);
    // The dot branch above puts a dot in front of the first initial, which is dropped here.
    if (initials.startsWith(dot))
        initials.remove(0, 1);

    QString result = surnameFirst ? surname + blank + initials : initials + blank + surname;
    const qsizetype doubled = result.indexOf(QLatin1String(".."));
    if (doubled >= 0)
        result.remove(doubled, 1);
    return result;
}

int TextToInt(const QString &text)
{
    QString s = trimBlanks(text);
    if (s.isEmpty())
        s = QStringLiteral("0");
    const bool negative = s.startsWith(QLatin1Char('-'));

    // Only digits are left to read, so this is the real reader's result without its
    // failure on digit runs too long for a double; beyond the integer range it saturates.
    double value = 0;
    // Every non-digit is skipped, not treated as an end: "1 500" gives 1500, and "1,5" gives 15.
    // Once the value reaches 1e10 further digits are ignored, as it is already past the integer
    // range and will saturate.
    for (const QChar c : s) {
        if (isDigit(c) && value < 1e10)
            value = value * 10 + c.digitValue();
    }
    value = std::nearbyint(negative ? -value : value);
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

double TextToFloat(const QString &text, double defaultValue)
{
    const QString s = trimBlanks(text);
    const QChar comma = QLatin1Char(',');
    QString t;
    t.reserve(s.size());
    // Both separators become a comma and a minus survives only in front, so "1 234.5" turns into
    // "1234,5".
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isDigit(c))
            t += c;
        else if (c == comma || c == QLatin1Char('.'))
            t += comma;
        else if (c == QLatin1Char('-') && i == 0)
            t += c;
    }
    while (t.contains(QLatin1String(",,")))
        t.remove(t.indexOf(comma), 1);

    const QChar separator = platform::decimalSeparator();
    if (separator == QLatin1Char('.')) {
        const qsizetype first = t.indexOf(comma);
        if (first >= 0)
            t[first] = separator;
    }
    // Text from a second separator on is cut off: with a comma as separator, "1,5,7" reads as 1.5.
    const qsizetype first = t.indexOf(separator);
    const qsizetype second = first < 0 ? -1 : t.indexOf(separator, first + 1);
    if (second >= 0)
        t.truncate(second);
    if (t == QLatin1String("-"))
        t = QStringLiteral("-0");

    // Text without a digit, separator or leading minus, such as "abc", gives the default and does
    // not throw.
    if (t.isEmpty())
        return defaultValue;
    const std::optional<double> value = platform::readReal(t);
    if (!value)
        throw platform::ConversionError(conversionMessage(text, "дійсним числом"));
    return *value;
}

int ScaleToInt(const QString &text)
{
    // The part before the colon must go first, or TextToInt would run the digits together: "1:500"
    // would give 1500, not 500.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return TextToInt(colon >= 0 ? text.mid(colon + 1) : text);
}

int RomanToInt(const QString &text)
{
    QString s = trimBlanks(text);
    // Only the first word counts, and it must match a table entry exactly, case included; anything
    // else gives 0.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        s.truncate(blank);
    for (std::size_t i = 0; i < kRoman.size(); ++i) {
        if (s == QStringView(kRoman[i]))
            return int(i + 1);
    }
    return 0;
}

QString IntToRoman(int n) { return n >= 1 && n <= 20 ? word(kRoman[n - 1]) : QString(); }

QString IncrementNumberText(const QString &number)
{
    if (number.isEmpty())
        throw platform::ConversionError(conversionMessage(number, "цілим числом"));

    qsizetype start = number.size();
    while (start > 0 && isDigit(number[start - 1]))
        --start;
    // Without trailing digits the last two characters give way to "01": "12-xx" becomes "12-01",
    // and a single character is replaced entirely.
    if (start == number.size())
        return number.left(std::max<qsizetype>(0, number.size() - 2)) + QLatin1String("01");

    const QStringView run = QStringView(number).mid(start);
    qint64 value = 0;
    for (const QChar c : run) {
        value = value * 10 + c.digitValue();
        // Checked after each digit, so the 64-bit value cannot overflow however long the run is.
        if (value > INT_MAX)
            throw platform::ConversionError(conversionMessage(number, "цілим числом"));
    }
    // The sum is taken in 64 bits: the largest 32-bit number is followed by a larger one,
    // never by a negative one.
    const QString next = QString::number(value + 1);
    // Leading zeros keep the width: "A-009" has a run of 3 and a next value of 2 digits, so one
    // zero is added, giving "A-010". "99" simply grows to "100". At most 40 zeros are restored.
    const qsizetype zeros = std::clamp<qsizetype>(run.size() - next.size(), 0, 40);
    return number.left(start) + QString(zeros, QLatin1Char('0')) + next;
}

QString IncrementNumberPart(const QString &number, const QString &separator, const QString &replacement, int index)
{
    if (number.isEmpty())
        return {};
    // Splitting by an empty separator would cut the text into single characters, so the number is
    // then taken as one part.
    QStringList parts = separator.isEmpty() ? QStringList{number} : number.split(separator);
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();

    // The index counts from 1, and one out of range increments nothing. The part is rewritten as a
    // plain number, so "03" becomes "4"; the 64-bit sum keeps INT_MAX + 1 from overflowing.
    if (index >= 1 && parts.size() >= index) {
        QString &part = parts[index - 1];
        part = QString::number(qint64(TextToInt(part)) + 1);
    }
    // Done after the increment, so the replacement wins when the index is 3: "12/3/5" with index 2
    // and replacement "7" gives "12/4/7".
    if (!replacement.isEmpty() && parts.size() > 2)
        parts[2] = replacement;
    return parts.join(separator);
}
