#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <string>

// What the benchmarks that start the whole program share: its private folders, the demo show up to
// date, and an OSC port of its own.
namespace bench {

// Points the data, config, machine data and runtime folders of the programs started from here into
// `root`, and clears the variables that would change the demo's install or downloads. Call it before
// the application object exists.
void UsePrivateFolders(const QTemporaryDir& root);

// The program's data folder under `root`, as UsePrivateFolders sets it.
std::filesystem::path ProgramDataFolder(const QTemporaryDir& root);

// Installs the demo show into `dataDirectory` and fetches the files its file check would ask for, so
// that the program opens its main window at once. False when the files are still not up to date.
bool PrepareUpToDateDemo(const std::filesystem::path& dataDirectory);

// Gives the program's OSC server a UDP port that was free a moment ago, so that no other process
// holding the default port makes it report an error at start; returns that port.
std::uint16_t WriteOwnOscPort(const std::filesystem::path& dataDirectory);

// Qt Quick's two backends. Qt chooses one once per process, before its first window, so each process
// a benchmark starts gets one from its environment.
enum class Backend { OpenGl, Software };

// "OpenGL" or "Software".
const char* Name(Backend backend);

// This process's environment, with the X display's platform and `backend` for Qt Quick.
QProcessEnvironment EnvironmentFor(Backend backend);

// The first three fields of /proc/loadavg: times on a busy machine are longer and vary more.
std::string LoadAverage();

} // namespace bench
