/*
 * Checks that pluralForm picks one of three supplied noun forms from the number's last digits.
 */
#include "helpers/PluralForm.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(PluralForm, TheNounAgreesWithTheNumberAsInUkrainian)
{
    // The cases sit around the exceptions: 11, 12 and 14 take the third form although 21 and 22 do
    // not, 111 follows 11, and -3 counts as 3.
    const struct
    {
        long long n;
        const char16_t *form;
    } cases[] = {
        {0, u"розділів"},   {1, u"розділ"},     {2, u"розділи"},   {4, u"розділи"},      {5, u"розділів"},
        {10, u"розділів"},  {11, u"розділів"},  {12, u"розділів"}, {14, u"розділів"},    {15, u"розділів"},
        {20, u"розділів"},  {21, u"розділ"},    {22, u"розділи"},  {25, u"розділів"},    {101, u"розділ"},
        {111, u"розділів"}, {112, u"розділів"}, {122, u"розділи"}, {1000001, u"розділ"}, {-3, u"розділи"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pluralForm(c.n, u"розділ", u"розділи", u"розділів"), QString::fromUtf16(c.form)) << c.n;
}
