#pragma once

// The words the engine's XML files, templates and prepared reports alike, write for an
// object's kind, its alignment and its borders.

#include "platform/report/ReportTemplate.h"

#include <QString>

#include <utility>

namespace platform::report {

inline constexpr std::pair<ObjectKind, const char *> kObjectKindWords[] = {
    {ObjectKind::Text, "Text"},
    {ObjectKind::Line, "Line"},
    {ObjectKind::Rect, "Rect"},
    {ObjectKind::Picture, "Picture"},
};

// Alignment as one word per direction; the first of each list is what a missing attribute
// means, and is not written.
inline constexpr std::pair<Qt::Alignment, const char *> kHorizontalWords[] = {
    {Qt::AlignLeft, "left"},
    {Qt::AlignHCenter, "center"},
    {Qt::AlignRight, "right"},
    {Qt::AlignJustify, "justify"},
};
inline constexpr std::pair<Qt::Alignment, const char *> kVerticalWords[] = {
    {Qt::AlignTop, "top"},
    {Qt::AlignVCenter, "center"},
    {Qt::AlignBottom, "bottom"},
};

inline constexpr std::pair<int, char> kBorderLetters[] = {
    {LeftBorder, 'l'}, {TopBorder, 't'}, {RightBorder, 'r'}, {BottomBorder, 'b'}};

// The word of the first flag of the list that the alignment has, empty for the first word's.
template <std::size_t N>
QString alignmentWord(Qt::Alignment align, const std::pair<Qt::Alignment, const char *> (&words)[N])
{
    for (const auto &[flag, word] : words)
        if ((align & flag) && flag != words[0].first)
            return QLatin1String(word);
    return {};
}

} // namespace platform::report
