#pragma once

#include <QString>
#include <QStringList>

// Starting the application anew once this process has ended.
namespace AppRelaunch {

// The shell command that waits for process `pid` to end and then starts `executable` again.
QStringList shellArguments(const QString& executable, qint64 pid);
// Starts that shell for this process and asks the application to quit.
void relaunch();

}  // namespace AppRelaunch
