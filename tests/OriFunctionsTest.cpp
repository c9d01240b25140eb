/*
 * Pins the exact output of helpers that put amounts, dates and person names into Ukrainian text,
 * read numbers out of loose text and step document numbers. Most tests walk a table of inputs and
 * expected results, literal down to the trailing spaces. The decimal separator is state that
 * outlives a test body, so the fixture keeps the earlier value and puts it back. Out-of-range
 * input is pinned too: depending on the helper it gives an empty text, a clamped number or a
 * ConversionError.
 */
#include "helpers/OriFunctions.h"
#include "platform/Errors.h"
#include "platform/system/DateValue.h"
#include "platform/system/Locale.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

// Every case runs under both decimal separators unless it names one.
class Helpers : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a separator set by one test can't alter the next.
    void TearDown() override { platform::setDecimalSeparator(m_separator); }

    // For helpers whose result must not depend on the setting. It ends with the dot still set and
    // relies on TearDown to restore the old value.
    static void forEachSeparator(const std::function<void()> &check)
    {
        for (char separator : {',', '.'}) {
            SCOPED_TRACE(std::string("separator ") + separator);
            platform::setDecimalSeparator(QLatin1Char(separator));
            check();
        }
    }

private:
    // Read when the fixture object is built, before the test body can change the setting.
    QChar m_separator = platform::decimalSeparator();
};

} // namespace

TEST_F(Helpers, AmountToWords)
{
    struct Case
    {
        double amount;
        bool cents;
        const char *text;
    };
    // The noun follows the last two digits: 21 and 101 take гривня, but 11 and 111 take гривень.
    // Thousands and hryvnias need feminine numerals, millions masculine ones. In kopecks 2.125
    // leaves 12.5, which goes to the even 12, 2.375 leaves 37.5 and gives 38, and 7.999 gives 100.
    // Of the 1234 millions in 1234000000 just 34 is spoken. A whole part of zero reads Нуль, as
    // for -0.5, whereas -1.5 gets no number word; NaN and infinity count as zero.
    const Case cases[] = {
        {0, false, "Нуль гривень "},
        {0, true, "Нуль гривень 00 копійок "},
        {0.21, true, "Нуль гривень 21 копійка "},
        {3.04, true, "Три гривні 04 копійки "},
        {15.12, true, "П`ятнадцять гривень 12 копійок "},
        {11, false, "Одиннадцять гривень "},
        {111, false, "Сто одиннадцять гривень "},
        {5000, false, "П`ять тисяч гривень "},
        {22000, false, "Двадцять дві тисячі гривень "},
        {1000000, false, "Один мільйон гривень "},
        {1001000, false, "Один мільйон одна тисяча гривень "},
        {100000000, false, "Сто мільйонів гривень "},
        {-5, true, "Гривень 00 копійок "},
        {1234.56, true, "Одна тисяча двісті тридцять чотири гривні 56 копійок "},
        {21, false, "Двадцять одна гривня "},
        {2000000, false, "Два мільйона гривень "},
        {1, true, "Одна гривня 00 копійок "},
        {2.01, true, "Дві гривні 01 копійка "},
        {101, false, "Сто одна гривня "},
        {12, false, "Дванадцять гривень "},
        {3000002, false, "Три мільйона дві гривні "},
        {21000000, false, "Двадцять один мільйон гривень "},
        {512014, false, "П`ятьсот дванадцять тисяч чотирнадцять гривень "},
        {999999999.99, true,
         "Дев`ятьсот дев`яносто дев`ять мільйонів дев`ятьсот дев`яносто дев`ять тисяч "
         "дев`ятьсот дев`яносто дев`ять гривень 99 копійок "},
        // Kopecks round half to even and are never carried into the hryvnias.
        {2.125, true, "Дві гривні 12 копійок "},
        {2.375, true, "Дві гривні 38 копійок "},
        {7.999, true, "Сім гривень 100 копійок "},
        // Past the range the leading words are missing; below zero only the kopecks show.
        {1000000000, false, "Мільйонів гривень "},
        {1234000000, false, "Тридцять чотири мільйона гривень "},
        {-1.5, true, "Гривень -50 копійок "},
        {-0.5, false, "Нуль гривень "},
        {-0.5, true, "Нуль гривень -50 копійок "},
        {std::nan(""), true, "Нуль гривень 00 копійок "},
        {std::numeric_limits<double>::infinity(), false, "Нуль гривень "},
        {1e300, false, "Мільйонів гривень "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(AmountToWords(c.amount, c.cents), u8(c.text));
    }
}

TEST_F(Helpers, NumberWordsOutsideTheirTables)
{
    // The flag picks the masculine form; in Ukrainian 1 and 2 are the numerals here whose feminine
    // differs.
    EXPECT_EQ(UnitsWord(1, true), u8("один "));
    EXPECT_EQ(UnitsWord(1, false), u8("одна "));
    EXPECT_EQ(UnitsWord(2, false), u8("дві "));
    EXPECT_EQ(UnitsWord(19, false), u8("дев`ятнадцять "));
    EXPECT_EQ(TensWord(9), u8("дев`яносто "));
    EXPECT_EQ(HundredsWord(9), u8("дев`ятьсот "));
    for (int n : {0, 20, -1})
        EXPECT_EQ(UnitsWord(n, true), QString()) << n;
    // The argument is the tens digit, not the value. Numbers such as 19 are one word from
    // UnitsWord, so a digit of 1 has no word here.
    for (int n : {0, 1, 10})
        EXPECT_EQ(TensWord(n), QString()) << n;
    for (int n : {0, 10, -3})
        EXPECT_EQ(HundredsWord(n), QString()) << n;

    struct Declined
    {
        int r;
        const char *millions, *thousands, *currency;
    };
    // 11 does not decline like 1, and negative numbers take the form of 0, so -2 does not decline
    // like 2.
    const Declined forms[] = {
        {1, "мільйон ", "тисяча ", "гривня "},    {4, "мільйона ", "тисячі ", "гривні "},
        {0, "мільйонів ", "тисяч ", "гривень "},  {11, "мільйонів ", "тисяч ", "гривень "},
        {-2, "мільйонів ", "тисяч ", "гривень "},
    };
    for (const Declined &f : forms) {
        SCOPED_TRACE(f.r);
        EXPECT_EQ(MillionsWord(f.r), u8(f.millions));
        EXPECT_EQ(ThousandsWord(f.r), u8(f.thousands));
        EXPECT_EQ(CurrencyWord(f.r), u8(f.currency));
    }

    struct Kopecks
    {
        int k;
        const char *digits, *word;
    };
    // Digits are padded to two places but not cut: 100 stays whole, as AmountToWords needs for
    // 7.999, and -5 is already two characters wide.
    const Kopecks kopecks[] = {
        {0, "00 ", "копійок "},    {1, "01 ", "копійка "},  {5, "05 ", "копійок "},  {11, "11 ", "копійок "},
        {14, "14 ", "копійок "},   {21, "21 ", "копійка "}, {22, "22 ", "копійки "}, {50, "50 ", "копійок "},
        {100, "100 ", "копійок "}, {-5, "-5 ", "копійок "},
    };
    for (const Kopecks &k : kopecks) {
        SCOPED_TRACE(k.k);
        EXPECT_EQ(KopecksDigits(k.k), u8(k.digits));
        EXPECT_EQ(KopecksWord(k.k), u8(k.word));
    }
}

TEST_F(Helpers, DateToWords)
{
    const QString january = DateToWords(platform::dateValue(QDate(2008, 1, 1)));
    // The month in this literal also starts with a Latin c; retyped in Cyrillic it looks the same
    // and fails.
    EXPECT_EQ(january, u8("1 cічня 2008 року"));
    EXPECT_EQ(january.at(2), QChar(0x0063)); // the Latin c that stored texts carry

    EXPECT_EQ(DateToWords(platform::dateValue(QDate(2007, 3, 5)) + 0.75), u8("5 березня 2007 року"));
    EXPECT_EQ(DateToWords(platform::dateValue(QDate(2026, 12, 31))), u8("31 грудня 2026 року"));
    // Day 0 is 30 December 1899 and the fraction is cut towards zero: -1.5 becomes -1, the 29th,
    // where rounding down would give the 28th.
    EXPECT_EQ(DateToWords(-1.5), u8("29 грудня 1899 року"));
    // A whole part of 0 means no date, which is why 0.99 and -0.5 are listed.
    for (double noDate : {0.0, 0.99, -0.5, std::nan(""), 1e12, -1e12})
        EXPECT_EQ(DateToWords(noDate), QString()) << noDate;
}

TEST_F(Helpers, ShortenPersonName)
{
    struct Case
    {
        const char *name;
        const char *initialsFirst;
        const char *surnameFirst;
    };
    // The first word is taken as the surname and at most two initials follow, so the fourth word
    // of Коваль Анна Петрівна Друга is dropped. A second word like І.П. is split into two
    // initials. A name that begins with initials comes back unchanged in both orders.
    const Case cases[] = {
        {"Прізвище Ім'я Побатькові", "І. П. Прізвище", "Прізвище І. П."},
        {"Прізвище І.П.", "І. П. Прізвище", "Прізвище І. П."},
        {"Прізвище", "Прізвище", "Прізвище"},
        {"І.П. Прізвище", "І.П. Прізвище", "І.П. Прізвище"},
        {"Шевченко Тарас", "Т. Шевченко", "Шевченко Т."},
        {"Шевченко   Тарас   Григорович  ", "Т. Г. Шевченко", "Шевченко Т. Г."},
        {"Коваль Анна Петрівна Друга", "А. П. Коваль", "Коваль А. П."},
        {"Коваль А.", "А. Коваль", "Коваль А."},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortenPersonName(u8(c.name), false), u8(c.initialsFirst));
        EXPECT_EQ(ShortenPersonName(u8(c.name), true), u8(c.surnameFirst));
    }
}

TEST_F(Helpers, TextToIntAndScaleToInt)
{
    struct Case
    {
        const char *text;
        int value;
    };
    // Digits are gathered and other characters skipped, so 12,5 gives 125 and 5-3 gives 53. A
    // minus counts when it is the first non-blank character: a-5 gives 5. Values past int stop at
    // INT_MAX or INT_MIN.
    const Case ints[] = {
        {"  -12 шт", -12},
        {"", 0},
        {"-", 0},
        {"5-3", 53},
        {"12,5", 125},
        {"1 000", 1000},
        {"1.5", 15},
        {"abc", 0},
        {"007", 7},
        {"   ", 0},
        {"--5", -5},
        {"a-5", 5},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    // The part after the colon is read, or the whole text if there is no colon.
    const Case scales[] = {
        {"1:500", 500}, {"500", 500}, {"1:", 0}, {" 1 : 2 000 ", 2000}, {"", 0},
    };
    // Too long even for a double, so the clamp must also hold where such a conversion would
    // overflow.
    const std::string longRun(400, '9');
    forEachSeparator([&] {
        for (const Case &c : ints)
            EXPECT_EQ(TextToInt(u8(c.text)), c.value) << c.text;
        for (const Case &c : scales)
            EXPECT_EQ(ScaleToInt(u8(c.text)), c.value) << c.text;
        EXPECT_EQ(TextToInt(QString::fromStdString(longRun)), INT_MAX);
    });
}

TEST_F(Helpers, TextToFloat)
{
    struct Case
    {
        char separator;
        const char *text;
        double value;
    };
    // Comma and dot both work as the decimal mark whichever is set, and spaces and units drop out.
    // The fallback 7 is for texts with nothing numeric, such as abc; a lone minus gives 0. Under
    // the comma 1,2,3 gives 1.2, while under the dot it raises, as the next test shows.
    const Case cases[] = {
        {',', "1 234,50 грн", 1234.5},
        {',', "12.5", 12.5},
        {',', "1,2,3", 1.2},
        {',', "", 7},
        {',', "abc", 7},
        {',', "-", 0},
        {',', "1,,5", 1.5},
        {',', "1,2,,3", 12.3},
        {',', "-5,25", -5.25},
        {',', "5-", 5},
        {',', " ,5", 0.5},
        {',', "5,", 5},
        {'.', "1 234,50 грн", 1234.5},
        {'.', "12.5", 12.5},
        {'.', "12,5", 12.5},
        {'.', "", 7},
        {'.', "1,,5", 1.5},
        {'.', "-", 0},
        {'.', "  -0.25 м", -0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.text);
        platform::setDecimalSeparator(QLatin1Char(c.separator));
        EXPECT_DOUBLE_EQ(TextToFloat(u8(c.text), 7), c.value);
    }
}

TEST_F(Helpers, TextToFloatRaisesOnWhatIsStillNoNumber)
{
    struct Case
    {
        char separator;
        std::string text;
    };
    // A lone separator raises instead of giving the fallback as abc does. The 400 nines are plain
    // digits but exceed the range of a double.
    const Case cases[] = {
        {',', ","}, {',', "-,"},    {',', "."},     {',', "грн ,"},
        {'.', ","}, {'.', "1.2.3"}, {'.', "1,2,3"}, {',', std::string(400, '9')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.text);
        platform::setDecimalSeparator(QLatin1Char(c.separator));
        const QString text = QString::fromStdString(c.text);
        // Caught by hand instead of with EXPECT_THROW, because the message must quote the caller's
        // text unstripped.
        try {
            TextToFloat(text, 7);
            ADD_FAILURE() << "no error";
        } catch (const platform::ConversionError &e) {
            EXPECT_TRUE(e.message().contains(text)) << e.what();
        }
    }
}

TEST_F(Helpers, RomanNumerals)
{
    const char *numerals[] = {"I",  "II",  "III",  "IV",  "V",  "VI",  "VII",  "VIII",  "IX",  "X",
                              "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX"};
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(IntToRoman(n), u8(numerals[n - 1]));
        EXPECT_EQ(RomanToInt(u8(numerals[n - 1])), n);
    }
    for (int n : {0, 21, -1, INT_MIN})
        EXPECT_EQ(IntToRoman(n), QString()) << n;

    struct Case
    {
        const char *text;
        int value;
    };
    // The first word alone counts and must match one of the twenty numerals exactly, in capitals:
    // XXI is beyond the table. 0 can mean "no numeral" because the range starts at 1.
    const Case cases[] = {
        {"IV категорія складності", 4},
        {"  XX  ", 20},
        {"iv", 0},
        {"XXI", 0},
        {"", 0},
        {"   ", 0},
        {"IIII", 0},
        {"ІV", 0}, // the last starts with a Cyrillic І
    };
    for (const Case &c : cases)
        EXPECT_EQ(RomanToInt(u8(c.text)), c.value) << c.text;
}

TEST_F(Helpers, IncrementNumberText)
{
    struct Case
    {
        std::string number;
        std::string next;
    };
    // The digits at the end are raised by one and padded to their old width: 0099 gives 0100.
    // Without such digits the last two characters give way to 01, so АБВ becomes А01 and 12/А
    // becomes 1201. The old number must fit an int but the new one may exceed it, hence 2147483648
    // is a result here and an error below.
    const Case cases[] = {
        {"15", "16"},
        {"0099", "0100"},
        {"КЗ-009", "КЗ-010"},
        {"99", "100"},
        {"9", "10"},
        {"A", "01"},
        {"АБ", "01"},
        {"АБВ", "А01"},
        {"12/А", "1201"},
        {"2147483647", "2147483648"},
        {"00000000000000000001", "00000000000000000002"},
        // The zeros in front stop at forty.
        {std::string(49, '0') + "1", std::string(40, '0') + "2"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IncrementNumberText(QString::fromStdString(c.number)), QString::fromStdString(c.next)) << c.number;
    }
    for (const char *bad : {"", "2147483648", "КЗ-99999999999"}) {
        try {
            IncrementNumberText(u8(bad));
            ADD_FAILURE() << "no error for " << bad;
        } catch (const platform::ConversionError &e) {
            EXPECT_TRUE(e.message().contains(u8(bad))) << e.what();
        }
    }
}

TEST_F(Helpers, IncrementNumberPart)
{
    struct Case
    {
        const char *number, *separator, *replacement;
        int index;
        const char *result;
    };
    // Parts count from 1. The chosen one is reduced to its number and raised, so К-12 becomes 13
    // and 007 becomes 8, without the zeros IncrementNumberText would keep; an empty part becomes
    // 1. The replacement goes into the third part whatever the index: index 0 raises nothing, yet
    // a/b/c/d becomes a/b/R/d. With fewer than three parts it is not used.
    const Case cases[] = {
        {"15/А/01.02.2006", "/", "15.12.2026", 1, "16/А/15.12.2026"},
        {"a/b", "/", "", 3, "a/b"},
        {"15", "/", "x", 1, "16"},
        {"", "/", "x", 1, ""},
        {"15/", "/", "", 1, "16"},
        {"/15", "/", "", 1, "1/15"},
        {"/15", "/", "", 2, "/16"},
        {"007/x", "/", "", 1, "8/x"},
        {"К-12/А", "/", "", 1, "13/А"},
        {"a/b/c/d", "/", "R", 0, "a/b/R/d"},
        {"a//c", "/", "", 2, "a/1/c"},
        {"2147483647/x", "/", "", 1, "2147483648/x"},
        {"15/А", "", "R", 1, "16"},
    };
    forEachSeparator([&] {
        for (const Case &c : cases) {
            EXPECT_EQ(IncrementNumberPart(u8(c.number), u8(c.separator), u8(c.replacement), c.index), u8(c.result))
                << c.number << " " << c.index;
        }
    });
}
