#include "morvex/quentstateitem.h"

#include <wx/intl.h>

#include "morvex/quenttypecodes.h"

int32_t QuentStateItem::GetTypeCode() const
{
    return kQuentTypeStateItem;
}

PString QuentStateItem::GetDisplayName() const
{
    return PString(wxGetTranslation("State Item"));
}
