#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <optional>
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

// What a benchmark that starts the program under `root` (UsePrivateFolders) needs first: an X display, the
// demo show up to date and an OSC port of the program's own (WriteOwnOscPort). Returns that port; nothing,
// after saying why on standard error, when one of them is missing.
std::optional<std::uint16_t> PrepareDemoProgram(const QTemporaryDir& root);

// The next line on `program`'s standard output that begins with `start`, read within `seconds`; the
// program's own output before it is passed over. Nothing when none came, or the program ended.
std::optional<QByteArray> LineStarting(QProcess& program, const char* start, int seconds);

// How long a benchmark waits for the first window of a program it started. A first window takes
// longer the busier the machine, and its time grows faster than the load: on 8 cores at a load of
// 33-34 the program's first frame came after about 4.6 s and the bare window's after 3.0 s, while on
// two cores beside six busy loops (Xvfb among them) a bare window had drawn none after 60 s. Five
// minutes leaves room for such a machine; a program that hangs still ends the run.
constexpr int kFirstWindowSeconds = 300;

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
