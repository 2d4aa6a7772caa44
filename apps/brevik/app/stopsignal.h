#pragma once
// SIGINT (Ctrl-C in the terminal that started the program) and SIGTERM (a session ending, a
// service manager) ask the program to close as its Exit command does, so the settings and the
// open work are saved. The handler only raises a flag; the main window polls it from its timer.

// Installs the handlers for both signals.
void InstallStopSignalHandlers();
// True once either signal has arrived.
bool StopSignalReceived();
