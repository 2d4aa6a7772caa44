#pragma once
// How the point row's button asks the dashboard editor for a point: the editor installs a picker
// (a click on its canvas, ESC cancels) and the selected object of its object tree. Until an editor
// installs them the pick answers cancelled and nothing is selected.
#include <functional>

#include "pgraphics/pggeometry.h"

class QuentObject;

struct QuentPointPickHooks {
    // Fills the clicked point in dashboard units; false when cancelled.
    std::function<bool(PGPoint &picked)> pickPoint;
    std::function<QuentObject *()> selectedObject;
};

void QuentSetPointPickHooks(QuentPointPickHooks hooks);
// The picked point in the space of the selected object's parent; false when cancelled.
bool QuentPickPoint(PGPoint &point);
