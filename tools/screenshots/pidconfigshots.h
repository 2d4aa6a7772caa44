#pragma once
// The parameter configuration page, filtered, with its context menu open; the validate-parameters
// dialog; and the select-parameter dialog over the worker's parameter list and with nothing to
// list.
#include <functional>
#include <string>

#include <wx/gdicmn.h>

class TorvaneFrame;
class wxWindow;

// False when any shot could not be saved. saveArea reads the given screen area back.
bool ShootPidConfig(TorvaneFrame *frame,
                    const std::function<bool(wxWindow *, const std::string &)> &save,
                    const std::function<bool(const wxRect &, const std::string &)> &saveArea);
