#pragma once
// Opens a web address in the desktop's default browser. Tests put a launcher of
// their own in its place, so that no browser starts and the address can be
// read.
#include <functional>

#include <wx/string.h>

// Answers whether the browser was started.
using WebBrowserLauncher = std::function<bool(const wxString &url)>;

// Installs the launcher (null restores the desktop's default browser).
void SetWebBrowserLauncher(WebBrowserLauncher launcher);
// Asks the default browser for a new window showing the address.
bool OpenInWebBrowser(const wxString &url);
