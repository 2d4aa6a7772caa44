#pragma once
// How the list rows' buttons open the dashboard editor's list dialogs (point list, path, colour
// stops): the editor installs them; until then a button answers cancelled and nothing changes.
#include <functional>

#include "morvex/core/quentcolorstop.h"
#include "morvex/core/quentpathstruct.h"
#include "morvex/core/quentpointarray.h"

class wxPropertyGrid;

struct QuentListEditorHooks {
    // Edits the stops in place; true when the dialog closed with OK and changed them.
    std::function<bool(wxPropertyGrid *grid, QuentColorStopArray &stops)> editColorStops;
    std::function<bool(wxPropertyGrid *grid, wxArrayPGPoint &points)> editPoints;
    std::function<bool(wxPropertyGrid *grid, QuentPathStructArray &items)> editPath;
};

void QuentSetListEditorHooks(QuentListEditorHooks hooks);
const QuentListEditorHooks &QuentGetListEditorHooks();
