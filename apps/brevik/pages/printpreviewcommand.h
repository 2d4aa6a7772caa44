#pragma once
// The desktop's print dialog hands its Preview to the program its "gtk-print-preview-command"
// setting names, an outside previewer that may or may not be installed. While an object of this
// class lives, the setting names the given command for this process alone; the earlier value
// comes back when it goes.
#include <string>

class ScopedPrintPreviewCommand
{
public:
    // A command that opens no window and names neither of the files the dialog writes for a
    // previewer, so that the toolkit deletes them at once.
    static constexpr const char *kShowsNothing = "true";

    explicit ScopedPrintPreviewCommand(const std::string &command);
    ~ScopedPrintPreviewCommand();
    ScopedPrintPreviewCommand(const ScopedPrintPreviewCommand &) = delete;
    ScopedPrintPreviewCommand &operator=(const ScopedPrintPreviewCommand &) = delete;

    // The setting as this process sees it now; empty without a display.
    static std::string Current();

private:
    static void Set(const std::string &command);

    bool m_replaced = false;
    std::string m_earlier;
};
