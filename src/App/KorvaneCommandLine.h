#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, read before anything starts: help and version print and leave,
// an unknown option or a path that does not exist is refused, anything else runs (or forwards).
namespace KorvaneCommandLine {

enum class Action { run, printHelp, printVersion, refuse };

struct Outcome {
    Action action = Action::run;
    QString message;     // what to print: on standard output for help and version, else on standard error
    int exitStatus = 0;  // for every action but run
};

// `arguments` starts with the program; relative paths are taken against `workingDirectory`.
Outcome read(const QStringList& arguments, const QString& workingDirectory);

// Whether Qt will find a display: an X server for the X11 platform, or another platform asked for.
bool hasDisplay(const QStringList& arguments);
// The one line said when there is none.
QString noDisplayMessage(const QString& program);

}  // namespace KorvaneCommandLine
