#pragma once

#include "platform/system/HelpFile.h"

#include <QWidget>

#include <functional>

class QListWidget;
class QTextBrowser;

namespace platform {

// The help window: the topics of the help file on the left, the open topic on the right.
// One window serves the whole program and stays open beside the others, modal ones too;
// Escape closes it.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    // Opens the help file at a topic by identifier or by number; a file or topic that is
    // missing is told in an error box.
    static void showTopic(const QString &path, const QString &id);
    static void showTopic(const QString &path, int number);

    const HelpTopic *currentTopic() const;
    static HelpViewer *instance();

    // Qt lays a paragraph out in time that grows with the square of its length: a longer one is
    // shown cut into paragraphs of at most this many characters.
    static constexpr int kLongestParagraph = 4000;

private:
    HelpViewer();
    static void showFound(const QString &path, const std::function<const HelpTopic *(const HelpFile &)> &find,
                          const QString &missing);
    bool load(const QString &path);
    void open(const HelpTopic *topic);

    QString m_path;
    HelpFile m_file;
    QListWidget *m_list;
    QTextBrowser *m_text;
    int m_current = -1;
};

} // namespace platform
