// The Open and Save As filters against the formats table: each entry names
// the formats the readers and writers take by those extensions, every format
// is offered, the texts and their order are the ones users know, and the
// window's dialogs use these filters.
#include "PatternFilters.h"
#include "MainFm.h"
#include "PatternFile.h"
#include "PatternFormatTable.h"
#include "WindowTestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// The extensions of a filter entry: "RLE (*.rle)" gives {".rle"}.
QStringList ExtensionsOf(const QString& Entry) {
    static const QRegularExpression globs(QStringLiteral("\\(([^)]*)\\)$"));
    QStringList extensions;
    for (const QString& glob : globs.match(Entry).captured(1).split(' ', Qt::SkipEmptyParts))
        extensions << glob.mid(1);
    return extensions;
}

QStringList ExtensionsOf(const TPatternFormatEntry& Entry) {
    QStringList extensions;
    for (const std::string& extension : Entry.Extensions)
        extensions << QString::fromStdString(extension);
    return extensions;
}

} // namespace

class TPatternFiltersTest : public QObject {
    Q_OBJECT

private slots:
    void filtersReadAsUsersKnowThem() {
        QCOMPARE(OpenPatternFilter(),
                 QString("Life Compatible (*.txt *.bmp);;"
                         "All patterns (*.txt *.bmp *.rle *.cells *.lif *.life *.mc *.gz);;"
                         "RLE (*.rle);;Plaintext (*.cells);;Life 1.05/1.06 (*.lif *.life);;"
                         "Macrocell (*.mc);;Compressed (*.gz);;All files (*)"));
        QCOMPARE(AllPatternsFilterEntry(), OpenPatternFilter().split(";;").value(1));
        QCOMPARE(SavePatternFilter(),
                 QString("RLE (*.rle);;Plaintext (*.cells);;Text grid (*.txt);;Macrocell (*.mc)"));
    }

    // An entry of one title names the extensions the readers take as that
    // format; the gathering entries name readable extensions only; together
    // they offer every extension of the table.
    void openEntriesNameTheFormatsTheReadersTake() {
        const QStringList entries = OpenPatternFilter().split(";;");
        QSet<QString> offered;
        for (const QString& entry : entries) {
            if (entry == "All files (*)" || entry == "Compressed (*.gz)")
                continue;
            const bool gathering = entry == entries[0] || entry == AllPatternsFilterEntry();
            for (const QString& extension : ExtensionsOf(entry)) {
                offered << extension;
                if (gathering && extension == ".gz")
                    continue;
                const std::optional<TPatternFormat> format =
                    PatternFormatNamed(("x" + extension).toStdString());
                QVERIFY2(format, qPrintable(entry));
                if (!gathering)
                    QCOMPARE(entry.section(" (", 0, 0), QString(PatternFormatEntry(*format).Title));
            }
        }
        QSet<QString> known{".gz"};
        for (const TPatternFormatEntry& format : PatternFormatTable()) {
            for (const QString& extension : ExtensionsOf(format))
                known << extension;
            QCOMPARE(ExtensionsOf(entries[0]).contains(ExtensionsOf(format).front()),
                     format.LifeCompatible);
        }
        QCOMPARE(offered, known);
        const QStringList all = ExtensionsOf(AllPatternsFilterEntry());
        QCOMPARE(QSet<QString>(all.begin(), all.end()), known);
    }

    // Save As offers exactly the formats that can be written, each under the
    // extension the writer takes.
    void saveEntriesAreTheWritableFormats() {
        QStringList expected;
        for (const TPatternFormatEntry& format : PatternFormatTable())
            if (IsWritablePatternFormat(format.Format))
                expected << QString(format.Title) + " (*" + ExtensionsOf(format).join(" *") + ")";
        QCOMPARE(SavePatternFilter().split(";;"), expected);
        for (const QString& entry : expected)
            for (const QString& extension : ExtensionsOf(entry))
                QVERIFY2(CanSavePatternAs(("x" + extension).toStdString()), qPrintable(entry));
    }

    void saveNameKeepsAWritableNameElseTakesTheFirstFormat() {
        QCOMPARE(SaveNameFor("/p/gun.cells"), QString("/p/gun.cells"));
        QCOMPARE(SaveNameFor("/p/gun.MC.gz"), QString("/p/gun.MC.gz"));
        QCOMPARE(SaveNameFor("/p/gun.lif"), QString("/p/gun.rle"));
        QCOMPARE(SaveNameFor("/p/picture.bmp"), QString("/p/picture.rle"));
        QCOMPARE(SaveNameFor("/p/noname"), QString("/p/noname.rle"));
    }

    void windowDialogsUseTheFilters() {
        const auto form = std::make_unique<TMainForm>();
        QCOMPARE(form->OpenDialogField.Filter(), OpenPatternFilter());
        QCOMPARE(form->OpenDialogField.SelectedFilter(), AllPatternsFilterEntry());
        QCOMPARE(form->SaveDialogField.Filter(), SavePatternFilter());
    }
};

int main(int argc, char** argv) {
    return WindowTest::RunWindowTests<TPatternFiltersTest>(argc, argv);
}
#include "PatternFiltersTest.moc"
