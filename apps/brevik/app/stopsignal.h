#pragma once
// SIGINT (Ctrl-C in the terminal that started the program) and SIGTERM (a session ending, a
// service manager) ask the program to close as its Exit command does, so the settings and the
// open work are saved. The handler only raises a flag; the main window polls it from its timer.
//
// A close always ends the program, also when the window thread is held and never sees the flag:
// the handler also wakes a watcher thread, and when the main window has not begun its close
// within kHardCloseMs of the signal, the watcher writes out the recording journal, says why in
// the technical log (and on standard error) and ends the process with kHardCloseExitCode. The
// journal stays, so the next start recovers the recording as after a crash.

// How long the window thread has to begin the close, and the process's exit status without it.
constexpr int kHardCloseMs = 2000;
constexpr int kHardCloseExitCode = 4;
// How long the watcher waits for the journal and the log before it ends the process anyway (a
// window thread held inside one of their locks must not keep the program alive).
constexpr int kHardCloseFlushMs = 700;

// Installs the handlers for both signals and starts the watcher thread (once).
void InstallStopSignalHandlers();
// True once either signal has arrived.
bool StopSignalReceived();
// The main window began the close the signal asked for: the watcher lets the close finish.
void NoteStopSignalCloseBegun();
