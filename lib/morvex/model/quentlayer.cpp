/*
 * Gives a layer its type code, labels and child rule, and lets an invalidation travel on to the
 * siblings after it.
 */
#include "morvex/model/quentlayer.h"

#include <wx/intl.h>

#include "morvex/core/quenttypecodes.h"

QuentLayer::QuentLayer() : m_cache(new QuentLayerCache)
{
}

QuentLayer::QuentLayer(const QuentLayer &other) : QuentContainer(other), m_cache(new QuentLayerCache)
{
}

int32_t QuentLayer::GetTypeCode() const
{
    return kQuentTypeLayer;
}

PString QuentLayer::GetDisplayName() const
{
    return PString(wxGetTranslation("Layer"));
}

wxString QuentLayer::GetPropertyCategory() const
{
    return wxGetTranslation("Layer");
}

bool QuentLayer::CanAcceptChild(const QuentObject *candidate) const
{
    return QuentAcceptsContainedChild(candidate);
}

void QuentLayer::Invalidate(bool invalid)
{
    // The sibling call recurses, so invalidating the lowest of three layers marks all three, while
    // clearing the flag touches this layer alone.
    if (invalid && GetNextSibling())
        GetNextSibling()->Invalidate(true);
    QuentContainer::Invalidate(invalid);
}
