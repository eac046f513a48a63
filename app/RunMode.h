#pragma once
// The executable's way in: the command line decides which front-end plays the game. A --script goes
// to the scenario runner, a run with a display to the window, anything else to the headless loop.
// The front-ends start the game through the launcher; the launcher knows none of them.
namespace cr {

// main(): parses the command line (Launcher::ParseCommandLine), opens the run's log beside its save,
// checks the data files, and runs the script, the window or the headless game. Returns the exit code.
int RunFromCommandLine(int argc, char** argv);

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY set, and SDL not told to use its dummy
// or off-screen video driver.
bool DisplayAvailable();

}  // namespace cr
