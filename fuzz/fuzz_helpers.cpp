// The text and number helpers (helpers/OriFunctions) and the platform's number, date and
// code page helpers: any text and any number give a result or a ConversionError.

#include "fuzz/FuzzText.h"
#include "helpers/OriFunctions.h"
#include "platform/Errors.h"
#include "platform/system/Cp1251.h"
#include "platform/system/DateValue.h"
#include "platform/system/NumberFormat.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ukrainianConventions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::text(data, size);
    const double number = fuzz::real(data, size);
    // The first four bytes as an integer too, any value.
    const int integer = size >= 4
        ? int(quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24)
        : int(size);

    AmountToWords(number, true);
    AmountToWords(number, false);
    DateToWords(number);
    IntToRoman(integer);
    for (int n : {integer, integer % 1000, integer % 20}) {
        UnitsWord(n, n % 2 != 0);
        TensWord(n);
        HundredsWord(n);
        MillionsWord(n);
        ThousandsWord(n);
        CurrencyWord(n);
        KopecksWord(n);
        KopecksDigits(n);
    }

    ShortenPersonName(text, true);
    ShortenPersonName(text, false);
    TextToInt(text);
    ScaleToInt(text);
    RomanToInt(text);
    try {
        TextToFloat(text, 1.5);
    } catch (const platform::ConversionError &) {
    }
    try {
        IncrementNumberText(text);
    } catch (const platform::ConversionError &) {
    }
    // "number|separator|replacement" and an index from the input.
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() >= 3)
        IncrementNumberPart(parts[0], parts[1], parts[2], integer % 8);

    platform::readReal(text);
    platform::parseShortDate(text);
    platform::formatReal(number);
    platform::formatFloat(text.left(64), number);
    platform::dateFromValue(number);
    platform::dateTimeFromValue(number);
    platform::isNoDate(number);
    platform::toCp1251(text);
    platform::fromCp1251(fuzz::bytes(data, size));
    return 0;
}
