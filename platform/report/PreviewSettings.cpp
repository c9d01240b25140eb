#include "platform/report/PreviewSettings.h"

#include <QDir>
#include <QFileInfo>

namespace platform::report {

namespace {

const QString kZoom = QStringLiteral("Zoom");
const QString kOutline = QStringLiteral("OutlineVisible");
// One entry per working folder: the working folder and the folder last used from it.
const QString kFolders = QStringLiteral("Folders");
const QString kWorkDir = QStringLiteral("WorkDir");
const QString kFolder = QStringLiteral("Folder");

using FolderChoices = QList<std::pair<QString, QString>>;

FolderChoices folderChoices(QSettings &store)
{
    FolderChoices choices;
    const int count = store.beginReadArray(kFolders);
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        choices.append({store.value(kWorkDir).toString(), store.value(kFolder).toString()});
    }
    store.endArray();
    return choices;
}

QString workDir() { return QDir::currentPath(); }

// The zoom box's range: a store edited by hand cannot open the preview at 0 or 10 000 %.
constexpr double kMinZoom = 0.1, kMaxZoom = 4;

} // namespace

// A stored 7.5 comes back as 4 and 0.02 as 0.1; a value that is no number gives 1.0.
double PreviewSettings::zoom() const
{
    bool ok = false;
    const double zoom = m_store.value(kZoom, 1.0).toDouble(&ok);
    return ok ? std::clamp(zoom, kMinZoom, kMaxZoom) : 1.0;
}

void PreviewSettings::setZoom(double zoom) { m_store.setValue(kZoom, zoom); }

bool PreviewSettings::outlineVisible() const { return m_store.value(kOutline, false).toBool(); }

void PreviewSettings::setOutlineVisible(bool visible) { m_store.setValue(kOutline, visible); }

QString PreviewSettings::folder() const
{
    for (const auto &[work, folder] : folderChoices(m_store)) {
        if (work == workDir() && !folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return workDir();
}

void PreviewSettings::setFolderOf(const QString &file)
{
    FolderChoices choices = folderChoices(m_store);
    choices.removeIf([](const auto &choice) { return choice.first == workDir(); });
    choices.append({workDir(), QFileInfo(file).absolutePath()});
    // The one folder all working folders once shared would send a working folder's files to
    // another's.
    m_store.remove(kFolder);
    m_store.beginWriteArray(kFolders, int(choices.size()));
    for (int i = 0; i < int(choices.size()); ++i) {
        m_store.setArrayIndex(i);
        m_store.setValue(kWorkDir, choices[i].first);
        m_store.setValue(kFolder, choices[i].second);
    }
    m_store.endArray();
}

} // namespace platform::report
