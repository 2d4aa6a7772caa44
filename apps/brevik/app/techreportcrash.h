#pragma once
// The crash report. A fatal signal may arrive while any lock is held or the heap is broken, so
// the handler takes no lock, allocates nothing and opens no window: everything it needs (a
// descriptor of the application-data folder, the report's path text, a line buffer) is reserved
// at start-up, and it writes "virurara.tr" there as plain text with write(2) (the report readers
// detect plain and enciphered files alike), says so on standard error and ends the process.
class TorvaneApp;

// Reserves what the handler needs; call on the GUI thread once the application object exists.
// Safe to call again (the reservation is renewed).
void PrepareCrashReport(TorvaneApp &app);
// Async-signal-safe; never returns. Without a reservation it only writes the stderr line.
[[noreturn]] void WriteCrashReportAndExit();
