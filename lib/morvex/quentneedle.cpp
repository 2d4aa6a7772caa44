/*
 * Draws a needle as its children alone and takes the children a container takes; the range and the
 * linear points are only stored here, not drawn.
 */
#include "morvex/quentneedle.h"

#include <wx/intl.h>

#include "morvex/quentcontainer.h"
#include "morvex/quenttypecodes.h"

int32_t QuentNeedle::GetTypeCode() const
{
    return kQuentTypeNeedle;
}

PString QuentNeedle::GetDisplayName() const
{
    return PString(wxGetTranslation("Needle"));
}

bool QuentNeedle::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

void QuentNeedle::Render(const QuentRenderInfo &info)
{
    RenderChildren(info, false);
    Invalidate(false);
}

// The start may lie above the end: values then fall along the needle.
void QuentNeedle::SetRange(double start, double end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
}

void QuentNeedle::SetLinearPoints(PGPoint start, PGPoint end)
{
    m_linearStart = start;
    m_linearEnd = end;
}
