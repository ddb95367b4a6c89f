#include "CommandLine.h"

#include "Program.h"

#include <QCommandLineParser>

namespace {

const char* const UsageLine = "usage: quorvan [-j N] [pattern-file] | --help | --version\n";

TCommandLine UsageError(const QString& Message) {
    return {caUsageError,
            {},
            "quorvan: " + Message + "\n" + UsageLine + "Try 'quorvan --help' for more.\n"};
}

// The options QApplication takes for itself: accepted and left to it, so that
// the line can be judged before there is an application (and a display).
void AddQtOptions(QCommandLineParser& Parser) {
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "style", "stylesheet", "session", "display", "geometry",
          "title", "name", "visual", "dialogs"}) {
        QCommandLineOption option(name, {}, "value");
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        Parser.addOption(option);
    }
}

// Name and version first, then what it runs on and under which license, as
// programs usually answer --version.
QString VersionText() {
    return "quorvan " + ProgramVersion() + "\nQt " + QtVersion() +
           "\nLicense: " + ProgramLicense() + "\n";
}

// Qt's help text less its own usage line, under ours.
QString HelpText(const QCommandLineParser& Parser) {
    QString options = Parser.helpText();
    options.remove(0, options.indexOf('\n') + 1);
    return UsageLine + options;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& Arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulates Conway's Game of Life in a window; opens the pattern file if one is named.");
    parser.addPositionalArgument(
        "pattern-file", "An RLE, plaintext, Life 1.05/1.06, macrocell, bitmap or text grid "
                        "file, also gzip-compressed.");
    // Qt's own options are words after one dash, as "-style fusion".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddQtOptions(parser);
    const QCommandLineOption help = parser.addHelpOption();
    // -V, not Qt's -v, so that both programs take the same letters.
    const QCommandLineOption version({"V", "version"},
                                     "Displays the version, the Qt version and the license.");
    parser.addOption(version);
    const QCommandLineOption threads(
        {"j", "threads"},
        QString("Threads computing a pass, 1..%1 (default: up to 8, as the machine has "
                "cores); given, also HashLife's steps.")
            .arg(MostWindowThreads),
        "N");
    parser.addOption(threads);
    if (!parser.parse(Arguments))
        return UsageError(parser.errorText());
    if (parser.isSet(help))
        return {caShowHelp, {}, HelpText(parser), 0};
    if (parser.isSet(version))
        return {caShowVersion, {}, VersionText(), 0};
    int16_t threadCount = 0;
    if (parser.isSet(threads)) {
        bool number = false;
        const int value = parser.value(threads).toInt(&number);
        if (!number || value < 1 || value > MostWindowThreads)
            return UsageError(QString("--threads must be 1..%1, not '%2'")
                                  .arg(MostWindowThreads)
                                  .arg(parser.value(threads)));
        threadCount = static_cast<int16_t>(value);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return UsageError(QString("one pattern file only, not %1").arg(files.size()));
    return {caOpenWindow, files.value(0), {}, threadCount};
}
