#include "morvex/quentproperties/quentpointpick.h"

#include <cairo.h>
#include <cmath>

#include "morvex/core/quentmath.h"
#include "morvex/model/quentobject.h"

namespace {

QuentPointPickHooks &Hooks()
{
    static QuentPointPickHooks hooks;
    return hooks;
}

} // namespace

void QuentSetPointPickHooks(QuentPointPickHooks hooks)
{
    Hooks() = std::move(hooks);
}

bool QuentPickPoint(PGPoint &point)
{
    const QuentPointPickHooks &hooks = Hooks();
    PGPoint picked = point;
    if (!hooks.pickPoint || !hooks.pickPoint(picked))
        return false;
    // Dashboard coordinates to 0.001 (the editor's pick has cut them already: this cuts nothing more).
    picked.x = QuentTruncateToThousandths(picked.x);
    picked.y = QuentTruncateToThousandths(picked.y);
    QuentObject *selected = hooks.selectedObject ? hooks.selectedObject() : nullptr;
    if (selected && selected->GetParent()) {
        cairo_matrix_t matrix;
        selected->GetParent()->GetTransform(&matrix, true);
        if (cairo_matrix_invert(&matrix) == CAIRO_STATUS_SUCCESS)
            cairo_matrix_transform_point(&matrix, &picked.x, &picked.y);
    }
    point = picked;
    return true;
}
