/*
 * Sorts the command line into help, version or a normal start, and supplies the text to print for
 * the first two. Both steps set up their parser through describe(), so the help text lists the
 * same options that are recognized. Nothing is printed here and the program is not ended; that is
 * left to the caller.
 */
#include "TamberlodeApp/shell/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tamberlode {

namespace {

// Kept outside the functions because the same option objects are added to the parser and later
// asked for with isSet().
const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Displays this help."));
const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("Displays version information."));

// The usage of the desktop entry: statement PDFs or folders of them.
void describe(QCommandLineParser &parser) {
    parser.setApplicationDescription(
        QStringLiteral("Turns statement PDFs into CSV, QuickBooks, Xero and OFX files."));
    // "-snapshot" is one word, not six letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Statement PDFs, or folders of them, to open."),
                                 QStringLiteral("[FILE|FOLDER...]"));
}

} // namespace

CommandLineRequest commandLineRequest(const QStringList &arguments) {
    QCommandLineParser parser;
    // Has to come before parse(), which recognizes just the options added so far.
    describe(parser);
    // Unknown words are no error here: they are left to the application.
    parser.parse(arguments);
    // Help is tested first, so "-v -h" gives help.
    if (parser.isSet(helpOption))
        return CommandLineRequest::help;
    if (parser.isSet(versionOption))
        return CommandLineRequest::version;
    // Also reached for unknown options: "-vh" is read as one word, matches neither option and
    // gives a start.
    return CommandLineRequest::start;
}

QString commandLineAnswer(CommandLineRequest request) {
    switch (request) {
    case CommandLineRequest::help: {
        QCommandLineParser parser;
        describe(parser);
        return parser.helpText();
    }
    case CommandLineRequest::version:
        return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() +
               u'\n';
    // A start has nothing to print and falls through to the empty string.
    case CommandLineRequest::start:
        break;
    }
    return QString();
}

} // namespace tamberlode
