#include "PatternFilters.h"

#include "PatternFile.h"
#include "PatternFormatTable.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString Globs(const TPatternFormatEntry& Entry) {
    QStringList globs;
    for (const std::string& extension : Entry.Extensions)
        globs << "*" + QString::fromStdString(extension);
    return globs.join(' ');
}

QString FilterEntry(const QString& Title, const QString& Globs) {
    return Title + " (" + Globs + ")";
}

QString FilterEntry(const TPatternFormatEntry& Entry) {
    return FilterEntry(QString::fromLatin1(Entry.Title), Globs(Entry));
}

// The globs of the formats whose LifeCompatible is Wanted, in table order.
QStringList GlobsOf(bool Wanted) {
    QStringList globs;
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (entry.LifeCompatible == Wanted)
            globs << Globs(entry);
    return globs;
}

const QString CompressedGlob = QStringLiteral("*.gz");

} // namespace

QString AllPatternsFilterEntry() {
    return FilterEntry("All patterns",
                       (GlobsOf(true) + GlobsOf(false) + QStringList{CompressedGlob}).join(' '));
}

QString OpenPatternFilter() {
    QStringList entries{FilterEntry("Life Compatible", GlobsOf(true).join(' ')),
                        AllPatternsFilterEntry()};
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (!entry.LifeCompatible)
            entries << FilterEntry(entry);
    entries << FilterEntry("Compressed", CompressedGlob) << QStringLiteral("All files (*)");
    return entries.join(";;");
}

QString SavePatternFilter() {
    QStringList entries;
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (entry.Write)
            entries << FilterEntry(entry);
    return entries.join(";;");
}

QString SaveNameFor(const QString& OpenedName) {
    if (CanSavePatternAs(OpenedName.toStdString()))
        return OpenedName;
    for (const TPatternFormatEntry& entry : PatternFormatTable())
        if (entry.Write) {
            const QFileInfo file(OpenedName);
            return file.dir().filePath(file.completeBaseName() +
                                       QString::fromStdString(entry.Extensions.front()));
        }
    return OpenedName;
}
