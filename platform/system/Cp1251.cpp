/*
 * Converts text to and from a one-byte Cyrillic code page, one UTF-16 unit per byte, so lengths
 * match on both sides. ASCII passes through, the main Cyrillic range maps by a fixed offset, and
 * the 64 bytes between go through kUpper, which decodeByte() indexes and encodeChar() searches.
 */
#include "platform/system/Cp1251.h"

#include <array>

namespace platform {

namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order, below 0x80 is ASCII.
// 0x98 is unassigned.
constexpr std::array<char16_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t decodeByte(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return char16_t(0x0410 + (b - 0xC0));
    return kUpper[b - 0x80];
}

// -1 when the code page lacks the character.
int encodeChar(char16_t c)
{
    if (c < 0x80)
        return c;
    // For example, U+0430 lies 0x20 past the start and becomes 0xE0.
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + (c - 0x0410);
    for (std::size_t i = 0; i < kUpper.size(); ++i) {
        // U+FFFD only fills the unassigned slot, so one found in a text must not be encoded as
        // byte 0x98.
        if (kUpper[i] == c && c != 0xFFFD)
            return int(0x80 + i);
    }
    return -1;
}

} // namespace

QString fromCp1251(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    // Plain char may be signed; the cast keeps bytes from 0x80 up from turning negative.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray toCp1251(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = encodeChar(text[i].unicode());
        bytes[i] = char(b < 0 ? '?' : b);
    }
    return bytes;
}

bool isCp1251(QChar c) { return encodeChar(c.unicode()) >= 0; }

} // namespace platform
