#include "morvex/quentstatetracker.h"

#include <wx/intl.h>

#include "morvex/quentrenderinfo.h"
#include "morvex/quenttypecodes.h"

int32_t QuentStateTracker::GetTypeCode() const
{
    return kQuentTypeStateTracker;
}

PString QuentStateTracker::GetDisplayName() const
{
    return PString(wxGetTranslation("State Tracker"));
}

bool QuentStateTracker::CanAcceptChild(const QuentObject *candidate) const
{
    return candidate && candidate->GetTypeCode() == kQuentTypeStateItem;
}

QuentObject *QuentStateTracker::FindState(const PString &stateId) const
{
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeCode() == kQuentTypeStateItem && child->GetObjectId() == stateId)
            return child;
    return nullptr;
}

void QuentStateTracker::Render(const QuentRenderInfo &info)
{
    QuentObject *shown = FindState(m_stateId);
    if (!shown)
        shown = GetFirstChild();
    if (shown && shown->IsVisible(false)) {
        cairo_save(info.GetContext());
        shown->Render(info);
        cairo_restore(info.GetContext());
    }
    Invalidate(false);
}

cairo_path_t *QuentStateTracker::GetHitPath(const QuentRenderInfo &info)
{
    QuentObject *shown = FindState(m_stateId);
    if (!shown)
        shown = GetFirstChild();
    return shown && shown->IsVisible(false) ? shown->GetHitPath(info) : nullptr;
}

int32_t QuentStateTracker::SetState(const PString &stateId)
{
    if (!FindState(stateId))
        return 0;
    m_stateId = stateId;
    Invalidate(true);
    return 1;
}

int32_t QuentStateTracker::NextState()
{
    QuentObject *current = FindState(m_stateId);
    QuentObject *next = current ? current->GetNextSibling() : GetFirstChild();
    while (next && next->GetTypeCode() != kQuentTypeStateItem)
        next = next->GetNextSibling();
    if (!next && current)
        next = GetFirstChild();
    if (!next || next == current)
        return 0;
    return SetState(next->GetObjectId());
}
