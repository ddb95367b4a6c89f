#include "CommandLine.h"

#include <QTest>

class TCommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void DecidesWhatTheProgramDoes_data();
    void DecidesWhatTheProgramDoes();
    void TakesTheThreads_data();
    void TakesTheThreads();
};

void TCommandLineTest::DecidesWhatTheProgramDoes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("patternFile");
    // A piece the text must hold: the version, the option named in an error.
    QTest::addColumn<QString>("textHolds");
    QTest::newRow("nothing") << QStringList{} << int(caOpenWindow) << ""
                             << "";
    QTest::newRow("a file") << QStringList{"glider.rle"} << int(caOpenWindow) << "glider.rle"
                            << "";
    QTest::newRow("a file named like an option after --")
        << QStringList{"--", "--version"} << int(caOpenWindow) << "--version"
        << "";
    QTest::newRow("Qt's own options are left to Qt")
        << QStringList{"-style", "fusion", "-reverse", "-platform=offscreen", "a.rle"}
        << int(caOpenWindow) << "a.rle"
        << "";
    QTest::newRow("--help") << QStringList{"--help"} << int(caShowHelp) << ""
                            << "--version";
    QTest::newRow("-h with a file") << QStringList{"-h", "a.rle"} << int(caShowHelp) << ""
                                    << "usage: quorvan [-j N] [pattern-file]";
    QTest::newRow("--help lists -V") << QStringList{"--help"} << int(caShowHelp) << ""
                                     << "-V, --version";
    QTest::newRow("--help lists -h") << QStringList{"--help"} << int(caShowHelp) << ""
                                     << "-h, --help";
    const QString version = QString("quorvan " EXPECTED_VERSION "\nQt %1\nLicense: MIT\n")
                                .arg(QString::fromLatin1(qVersion()));
    QTest::newRow("--version") << QStringList{"--version"} << int(caShowVersion) << "" << version;
    QTest::newRow("-V") << QStringList{"-V", "a.rle"} << int(caShowVersion) << "" << version;
    // -v stays free, as in quorvan-cli, where it is not the version either.
    QTest::newRow("-v is no option") << QStringList{"-v"} << int(caUsageError) << ""
                                     << "'v'";
    QTest::newRow("unknown long option")
        << QStringList{"--frobnicate", "a.rle"} << int(caUsageError) << ""
        << "frobnicate";
    QTest::newRow("unknown short option") << QStringList{"-x"} << int(caUsageError) << ""
                                          << "x";
    QTest::newRow("two files") << QStringList{"a.rle", "b.rle"} << int(caUsageError) << ""
                               << "one pattern file only";
    QTest::newRow("--help lists -j") << QStringList{"--help"} << int(caShowHelp) << ""
                                     << "-j, --threads <N>";
    for (const char* refused : {"0", "65", "four", "4x", "-3"})
        QTest::newRow(qPrintable(QString("-j ") + refused))
            << QStringList{"-j", refused, "a.rle"} << int(caUsageError) << ""
            << QString("--threads must be 1..64, not '%1'").arg(refused);
    QTest::newRow("-j without its number") << QStringList{"-j"} << int(caUsageError) << ""
                                           << "Missing value after '-j'";
}

void TCommandLineTest::DecidesWhatTheProgramDoes() {
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, patternFile);
    QFETCH(QString, textHolds);
    const TCommandLine commandLine = ParseCommandLine(QStringList{"quorvan"} + arguments);
    QCOMPARE(int(commandLine.Action), action);
    QCOMPARE(commandLine.PatternFile, patternFile);
    QVERIFY2(commandLine.Text.contains(textHolds), qPrintable(commandLine.Text));
    // The version is the whole answer, not a piece of it.
    if (action == caShowVersion)
        QCOMPARE(commandLine.Text, textHolds);
    // Help and errors show the usage; an error says where to find more.
    if (action == caShowHelp || action == caUsageError)
        QVERIFY(commandLine.Text.contains(
            "usage: quorvan [-j N] [pattern-file] | --help | --version\n"));
    if (action == caUsageError)
        QVERIFY(commandLine.Text.startsWith("quorvan: "));
}

void TCommandLineTest::TakesTheThreads_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("patternFile");
    QTest::newRow("none given") << QStringList{"a.rle"} << 0 << "a.rle";
    QTest::newRow("-j 4") << QStringList{"-j", "4", "a.rle"} << 4 << "a.rle";
    QTest::newRow("after the file") << QStringList{"a.rle", "-j", "1"} << 1 << "a.rle";
    QTest::newRow("--threads=64") << QStringList{"--threads=64"} << 64 << "";
}

void TCommandLineTest::TakesTheThreads() {
    QFETCH(QStringList, arguments);
    QFETCH(int, threads);
    QFETCH(QString, patternFile);
    const TCommandLine commandLine = ParseCommandLine(QStringList{"quorvan"} + arguments);
    QCOMPARE(int(commandLine.Action), int(caOpenWindow));
    QCOMPARE(int(commandLine.Threads), threads);
    QCOMPARE(commandLine.PatternFile, patternFile);
}

QTEST_GUILESS_MAIN(TCommandLineTest)
#include "CommandLineTest.moc"
