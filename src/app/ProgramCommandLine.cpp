/*
 * Sorts the arguments into flags, a file or an error, and supplies the fixed help, version and
 * licence texts. One pass reads the whole line and keeps the first unknown option; the checks
 * after it settle which result counts, so a file is set only when there is no error and no help or
 * version request.
 */
#include "app/ProgramCommandLine.h"

tProgramCommandLine ParseProgramCommandLine(const QStringList& arguments) {
    tProgramCommandLine result;
    bool optionsEnd = false;
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is a file name, and so is everything after "--": with "-- -a.png" the first
        // sets optionsEnd and -a.png becomes the file.
        if (optionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            result.help = true;
        } else if (argument == QLatin1String("--version")) {
            result.version = true;
        } else if (result.error.isEmpty()) {
            result.error = QStringLiteral("unknown option %1").arg(argument);
        }
    }
    // Checked after the whole line is read, so "--bad --help" still gives help, with the error
    // cleared.
    if (result.help || result.version) {
        result.error.clear();
        return result;
    }
    // An unknown option is reported ahead of surplus files.
    if (result.error.isEmpty() && files.size() > 1)
        result.error = QStringLiteral("one picture at a time (%1 given)").arg(files.size());
    if (result.error.isEmpty() && !files.isEmpty())
        result.file = files.first();
    return result;
}

QString ProgramHelp() {
    return QStringLiteral(
        "Usage: ornalis [OPTION] [--] [FILE]\n"
        "Puts a one-line title on a picture: opens a GIF, JPEG, BMP or PNG picture, lets you type a\n"
        "title, style it and frame the whole in a border, and saves the result as a new picture.\n"
        "FILE is opened at start; without it, from the second start on, the Open dialog comes up.\n"
        "\n"
        "  -h, --help     this text\n"
        "      --version  the version\n"
        "      --         what follows is FILE, even when it begins with '-'\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are accepted too.\n"
        "The same titles from the command line, for one picture or many: ornalis-title --help.\n");
}

QString ProgramVersionLine() {
    // The two literals are joined at compile time, so ORNALIS_VERSION must be a string literal
    // itself.
    return QStringLiteral("ornalis " ORNALIS_VERSION);
}

QString CopyrightLines() {
    return QStringLiteral("Copyright (c) 2026 The Ornalis authors\n"
                          "MIT License: free to use and to pass on, as it is, without any warranty.\n");
}
