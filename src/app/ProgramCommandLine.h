#pragma once

#include <QString>
#include <QStringList>

// The command line of the desktop program:  ornalis [--help | --version] [--] [FILE]
// (Qt's own options, such as -platform, are taken out by the application object first).
struct tProgramCommandLine {
    bool help = false;
    bool version = false;
    QString file;  // the picture to open at start ("Open with" in a file manager)
    QString error; // empty when the command line is usable
};

// arguments[0] is the program. --help and --version win over anything else on the line, so they
// can be answered from the raw command line before the application object exists.
tProgramCommandLine ParseProgramCommandLine(const QStringList& arguments);

QString ProgramHelp();

// "ornalis 3.1.0"
QString ProgramVersionLine();

// What --version prints after the version line of either program: the copyright and the licence.
QString CopyrightLines();
