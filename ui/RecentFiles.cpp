#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Absolute(const QString& FileName) {
    return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}

} // namespace

void TRecentFiles::Load(const QStringList& Files) {
    FFiles.clear();
    for (const QString& file : Files) {
        if (FFiles.size() == MaxRecentFiles)
            break;
        if (file.isEmpty() || QDir::isRelativePath(file))
            continue;
        const QString name = QDir::cleanPath(file);
        if (!FFiles.contains(name))
            FFiles.append(name);
    }
}

void TRecentFiles::Add(const QString& FileName) {
    const QString name = Absolute(FileName);
    FFiles.removeAll(name);
    FFiles.prepend(name);
    while (FFiles.size() > MaxRecentFiles)
        FFiles.removeLast();
}

void TRecentFiles::Remove(const QString& FileName) {
    FFiles.removeAll(Absolute(FileName));
}
