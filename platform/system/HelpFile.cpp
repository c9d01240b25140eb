/*
 * Reads a help text into topics and finds them by identifier or number. parse() starts a topic at
 * each "@topic " line and adds the lines below to it; lines before the first topic are dropped.
 */
#include "platform/system/HelpFile.h"

#include <QFile>

namespace platform {

HelpFile HelpFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        HelpFile empty;
        empty.m_error = QStringLiteral("Не вдалося відкрити файл довідки \"%1\": %2").arg(path, file.errorString());
        return empty;
    }
    return parse(QString::fromUtf8(file.readAll()));
}

HelpFile HelpFile::parse(const QString &text)
{
    HelpFile help;
    HelpTopic *topic = nullptr;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("@topic "))) {
            const QStringList parts = line.mid(7).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            HelpTopic t;
            t.id = parts.value(0);
            // A missing or unreadable number becomes 0, which byNumber() never finds.
            t.number = parts.value(1).toInt();
            t.title = parts.mid(2).join(QLatin1Char(' '));
            help.m_topics << t;
            // Taken again after each append, since the list may have moved its items.
            topic = &help.m_topics.last();
        } else if (topic) {
            topic->markdown += line + QLatin1Char('\n');
        }
    }
    return help;
}

const HelpTopic *HelpFile::byId(const QString &id) const
{
    // With duplicate identifiers the first topic wins, whatever the letter case.
    for (const HelpTopic &t : m_topics) {
        if (t.id.compare(id, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const HelpTopic *HelpFile::byNumber(int number) const
{
    for (const HelpTopic &t : m_topics) {
        if (number != 0 && t.number == number)
            return &t;
    }
    return nullptr;
}

} // namespace platform
