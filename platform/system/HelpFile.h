#pragma once

// The program's help file: UTF-8 text in topics, each opened by a line
//   @topic <identifier> <number> <title>
// and written in Markdown below it. Links between topics are written as (topic:<identifier>).
// The number is 0 for a topic that is reached by identifier only.

#include <QList>
#include <QString>

namespace platform {

struct HelpTopic
{
    QString id;
    int number = 0;
    QString title;
    QString markdown;
};

class HelpFile
{
public:
    // An empty help file when the file cannot be read; error() tells why.
    static HelpFile load(const QString &path);
    static HelpFile parse(const QString &text);

    const QList<HelpTopic> &topics() const { return m_topics; }
    const HelpTopic *byId(const QString &id) const;
    const HelpTopic *byNumber(int number) const;
    const QString &error() const { return m_error; }

private:
    QList<HelpTopic> m_topics;
    QString m_error;
};

} // namespace platform
