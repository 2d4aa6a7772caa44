#pragma once
// Opens a web address with the desktop's opener (xdg-open). Tests put a launcher
// of their own in its place, so that no browser starts and the address can be
// read.
#include <functional>

#include <wx/string.h>

// Answers whether the browser was started.
using WebBrowserLauncher = std::function<bool(const wxString &url)>;

// Installs the launcher (null restores the desktop's default browser).
void SetWebBrowserLauncher(WebBrowserLauncher launcher);
// Hands the address to xdg-open; false (and no box of the toolkit's) when this
// system has none or it cannot start.
bool OpenInWebBrowser(const wxString &url);
