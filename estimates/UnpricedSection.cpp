/*
 * Builds the Ukrainian message that lists the sections a calculation left unpriced, one line each
 * with number, name and reason. What is missing decides which fields of the section the reason
 * reads.
 */
#include "estimates/UnpricedSection.h"

#include "platform/system/NumberFormat.h"

namespace {

QString whatIsMissing(const UnpricedSection &s)
{
    using Missing = UnpricedSection::Missing;
    switch (s.missing) {
    case Missing::Collection: return QStringLiteral("збірника цін (код %1) більше немає").arg(s.key.toString());
    case Missing::CollectionRow:
        return QStringLiteral("розділу збірника цін (код %1) більше немає").arg(s.key.toString());
    case Missing::RateTable: return QStringLiteral("таблиця значень розділу збірника цін порожня");
    // Leaves the switch for the return below, the one reason that quotes the selection values.
    case Missing::RateRow: break;
    }
    return QStringLiteral("жоден рядок таблиці значень не відповідає параметрам: категорія %1, параметр 1 = %2, "
                          "параметр 2 = %3")
        .arg(platform::formatReal(s.values.category), platform::formatReal(s.values.parameter1),
             platform::formatReal(s.values.parameter2));
}

} // namespace

QString unpricedSectionsText(const std::vector<UnpricedSection> &sections)
{
    if (sections.empty())
        return {};
    QStringList lines{QStringLiteral("Не обчислено розділи кошторису:")};
    for (const UnpricedSection &s : sections) {
        const QString name = s.name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(s.name);
        // The number goes in first; name and reason then replace %2 and %3 in a single pass, so a
        // %3 inside a section's name stays as typed.
        lines << QStringLiteral("розділ %1%2: %3").arg(s.number).arg(name, whatIsMissing(s));
    }
    return lines.join(QLatin1Char('\n'));
}
