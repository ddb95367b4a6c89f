// The list behind File > Open Recent: the last files opened or saved, newest
// first, each once, at most MaxRecentFiles. Names are kept absolute and
// cleaned, so that one file reached by two paths is one entry.
#pragma once

#include <QString>
#include <QStringList>

constexpr int MaxRecentFiles = 10;

class TRecentFiles {
public:
    // Takes a kept list as it was written; empty names, relative names and
    // repeats are dropped, and only the first MaxRecentFiles stay.
    void Load(const QStringList& Files);
    // FileName goes to the front (from wherever it was in the list).
    void Add(const QString& FileName);
    void Remove(const QString& FileName);
    void Clear() { FFiles.clear(); }
    const QStringList& Files() const { return FFiles; }

private:
    QStringList FFiles;
};
