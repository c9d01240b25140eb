#pragma once

// Text and number helpers shared by the record rules, the parameter editor and the report
// script functions: amounts and dates in Ukrainian words, short person names, tolerant
// number reading, roman numerals and next document numbers. Stateless; they read only the
// process-wide decimal separator.

#include <QString>

QString AmountToWords(double amount, bool showCent);
QString DateToWords(double date); // a date value
QString ShortenPersonName(const QString &name, bool surnameFirst);

int TextToInt(const QString &text);
// Throws platform::ConversionError when what is left of the text is still no number.
double TextToFloat(const QString &text, double defaultValue);
int ScaleToInt(const QString &text);

int RomanToInt(const QString &text);
QString IntToRoman(int n);

// Throws platform::ConversionError for an empty text and for a final digit run that does not
// fit a 32-bit integer.
QString IncrementNumberText(const QString &number);
QString IncrementNumberPart(const QString &number, const QString &separator, const QString &replacement, int index);

// The words of AmountToWords. Each ends in one blank; a value outside its table gives "".
QString UnitsWord(int n, bool masculine);
QString TensWord(int n);
QString HundredsWord(int n);
QString MillionsWord(int n);
QString ThousandsWord(int n);
QString CurrencyWord(int n);
QString KopecksWord(int n);
QString KopecksDigits(int n);
