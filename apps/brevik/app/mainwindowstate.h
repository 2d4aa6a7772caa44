#pragma once
// What the core asks of the main window itself, beyond posting it events: the main window
// implements this, so that the core reaches its state without knowing the window's class.

class MainWindowState
{
public:
    // Whether a log file is playing back (running or paused).
    virtual bool IsLogPlaybackActive() const = 0;

protected:
    ~MainWindowState() = default;
};

// The state of the main window that GetMainFrame() answers; null while there is none or when
// the handler there is not the program's main window (a test's handler).
const MainWindowState *GetMainWindowState();
