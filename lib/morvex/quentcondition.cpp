/*
 * Drawing goes to the children, while a hit test is answered by the single child GetShownChild
 * picks.
 */
#include "morvex/quentcondition.h"

#include <wx/intl.h>

#include "morvex/quentcontainer.h"
#include "morvex/quentrenderinfo.h"
#include "morvex/quenttypecodes.h"

int32_t QuentCondition::GetTypeCode() const
{
    return kQuentTypeCondition;
}

PString QuentCondition::GetDisplayName() const
{
    return PString(wxGetTranslation("Condition"));
}

bool QuentCondition::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

// Null when there are no children, or when the condition fails and there is no second one.
// Children after the second are never returned.
const QuentObject *QuentCondition::GetShownChild() const
{
    QuentObject *first = GetFirstChild();
    if (ConditionHolds() || !first)
        return first;
    return first->GetNextSibling();
}

void QuentCondition::Render(const QuentRenderInfo &info)
{
    RenderChildren(info, false);
    Invalidate(false);
}

cairo_path_t *QuentCondition::GetHitPath(const QuentRenderInfo &info)
{
    QuentObject *shown = const_cast<QuentObject *>(GetShownChild());
    // The child's path is passed on unchanged, so the caller destroys it.
    return shown && shown->IsVisible(false) ? shown->GetHitPath(info) : nullptr;
}
