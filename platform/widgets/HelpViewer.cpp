#include "platform/widgets/HelpViewer.h"

#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace platform {

namespace {

// Gone with the modal window it was last shown beside.
QPointer<HelpViewer> g_viewer;

// Cuts every paragraph longer than `longest` after its last space within the limit, or at the
// limit in a word that long; every character stays. True when anything was cut.
bool cutLongParagraphs(QTextDocument &document, int longest)
{
    bool cut = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() <= longest)
            continue;
        std::vector<qsizetype> cuts;
        for (qsizetype from = 0; text.size() - from > longest;) {
            qsizetype at = text.lastIndexOf(QLatin1Char(' '), from + longest - 1) + 1;
            if (at <= from)
                at = from + longest - (text[from + longest - 1].isHighSurrogate() ? 1 : 0);
            cuts.push_back(at);
            from = at;
        }
        // From the end, so that the places before stay where they were; the block then goes on
        // from its last part.
        // One edit, or the document does its bookkeeping of the whole block at every cut.
        const int start = block.position();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        for (auto at = cuts.rbegin(); at != cuts.rend(); ++at) {
            cursor.setPosition(start + int(*at));
            cursor.insertBlock();
        }
        cursor.endEditBlock();
        block = cursor.block();
        for (std::size_t i = 1; i < cuts.size(); ++i)
            block = block.next();
        cut = true;
    }
    return cut;
}

} // namespace

HelpViewer *HelpViewer::instance() { return g_viewer; }

HelpViewer::HelpViewer()
    : m_list(new QListWidget)
    , m_text(new QTextBrowser)
{
    setWindowTitle(QStringLiteral("Довідка — Варнела"));
    // Help left open does not keep the program running after its other windows have closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_text);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 580});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(860, 600);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    escape->setContext(Qt::WidgetWithChildrenShortcut);

    // The browser must not follow links itself: "topic:" links are resolved in m_file, and other
    // schemes do nothing.
    m_text->setOpenLinks(false);
    connect(m_text, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == QLatin1String("topic"))
            open(m_file.byId(url.path()));
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // open sets m_current before it moves the list's cursor, so the signal that move causes is
        // stopped here instead of opening the topic again.
        if (row >= 0 && row < m_file.topics().size() && row != m_current)
            open(&m_file.topics()[row]);
    });
}

bool HelpViewer::load(const QString &path)
{
    // Read into a local first, so a file that fails to load leaves the shown topics as they were.
    HelpFile file = HelpFile::load(path);
    if (!file.error().isEmpty()) {
        Dialogs::error(nullptr, file.error());
        return false;
    }
    m_path = path;
    m_file = file;
    m_current = -1;
    m_list->clear();
    for (const HelpTopic &t : m_file.topics())
        m_list->addItem(t.title);
    return true;
}

void HelpViewer::open(const HelpTopic *topic)
{
    if (!topic)
        return;
    m_current = int(topic - m_file.topics().data());
    m_list->setCurrentRow(m_current);
    const QString markdown = QStringLiteral("# ") + topic->title + QStringLiteral("\n\n") + topic->markdown;
    // The window lays its text out as soon as it is set, so a damaged help file's megabyte
    // paragraph is cut before, in a document of its own; a topic of ordinary paragraphs is set as
    // written.
    QTextDocument parsed;
    parsed.setMarkdown(markdown);
    if (!cutLongParagraphs(parsed, kLongestParagraph)) {
        m_text->setMarkdown(markdown);
        return;
    }
    m_text->clear();
    QTextCursor(m_text->document()).insertFragment(QTextDocumentFragment(&parsed));
    m_text->moveCursor(QTextCursor::Start);
}

const HelpTopic *HelpViewer::currentTopic() const { return m_current >= 0 ? &m_file.topics()[m_current] : nullptr; }

void HelpViewer::showTopic(const QString &path, const QString &id)
{
    showFound(
        path, [&](const HelpFile &f) { return f.byId(id); },
        QStringLiteral("У файлі довідки немає розділу \"%1\"").arg(id));
}

void HelpViewer::showTopic(const QString &path, int number)
{
    showFound(
        path, [&](const HelpFile &f) { return f.byNumber(number); },
        QStringLiteral("У файлі довідки немає розділу %1").arg(number));
}

void HelpViewer::showFound(const QString &path, const std::function<const HelpTopic *(const HelpFile &)> &find,
                           const QString &missing)
{
    if (!g_viewer)
        g_viewer = new HelpViewer;
    if (!g_viewer->load(path))
        return;
    // Searched only after load, which replaces the topics the result points into.
    const HelpTopic *topic = find(g_viewer->m_file);
    if (!topic) {
        Dialogs::error(nullptr, missing);
        return;
    }
    g_viewer->open(topic);
    // A modal window blocks every window but its own: help asked for there must belong to it to
    // be scrolled, browsed and closed.
    if (QWidget *modal = QApplication::activeModalWidget(); modal != g_viewer->parentWidget()) {
        // Changing the parent makes the window anew and hides it, so its place is saved here and
        // show follows below. With no modal window the parent becomes null, which frees the viewer
        // from the dialog it belonged to.
        const QRect place = g_viewer->geometry();
        g_viewer->setParent(modal, Qt::Window);
        g_viewer->setGeometry(place);
    }
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
}

} // namespace platform
