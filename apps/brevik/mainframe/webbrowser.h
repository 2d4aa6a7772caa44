#pragma once
// Opens a web address with the desktop's opener (xdg-open). Tests put a launcher
// of their own in its place, so that no browser starts and the address can be
// read.
#include <functional>

#include <wx/string.h>

class wxWindow;

// Answers whether the browser was started.
using WebBrowserLauncher = std::function<bool(const wxString &url)>;

// Installs the launcher (null restores the desktop's default browser).
void SetWebBrowserLauncher(WebBrowserLauncher launcher);
// Hands the address to xdg-open. When the address cannot reach a browser (no opener, one that
// cannot start, or one that ends with a failure, as xdg-open does on a system without a
// browser) `onFailure` runs on the window thread, after the call returns when the opener ends
// later, and only while `owner` still exists; the toolkit shows no box of its own.
void OpenInWebBrowser(const wxString &url, wxWindow *owner, std::function<void()> onFailure);
