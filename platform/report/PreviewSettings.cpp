/*
 * Reads and writes the preview's remembered values through m_store. Setters store what they are
 * given; the checks are made on reading, so a bad or outdated stored value is replaced by a usable
 * one.
 */
#include "platform/report/PreviewSettings.h"

#include <QDir>
#include <QFileInfo>

namespace platform::report {

namespace {

const QString kZoom = QStringLiteral("Zoom");
const QString kOutline = QStringLiteral("OutlineVisible");
const QString kFolder = QStringLiteral("Folder");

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
    const QString folder = m_store.value(kFolder).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

// For "/home/u/a.fp3" this stores "/home/u".
void PreviewSettings::setFolderOf(const QString &file) { m_store.setValue(kFolder, QFileInfo(file).absolutePath()); }

} // namespace platform::report
