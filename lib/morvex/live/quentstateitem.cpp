/*
 * A container that shows only while its state id equals the current state of the tracker directly
 * above it. The comparison is made at each visibility query, so a change of state needs no message
 * to the items; the id itself travels through the XML and the property grid beside the container's
 * own settings.
 */
#include "morvex/live/quentstateitem.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/live/quentstatetracker.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/quentproperties/quentgridrows.h"

int32_t QuentStateItem::GetTypeCode() const
{
    return kQuentTypeStateItem;
}

PString QuentStateItem::GetDisplayName() const
{
    return PString(wxGetTranslation("State Item"));
}

bool QuentStateItem::IsVisible(bool ownFlagOnly) const
{
    // Asks for the container's own flag alone, whatever the state.
    if (ownFlagOnly)
        return QuentContainer::IsVisible(true);
    const QuentObject *parent = GetParent();
    // The type test makes the cast below valid; outside a tracker an item is hidden.
    if (!parent || parent->GetTypeCode() != kQuentTypeStateTracker)
        return false;
    if (m_stateId != static_cast<const QuentStateTracker *>(parent)->GetCurrentState())
        return false;
    // A matching state isn't enough: the container's full test must pass too.
    return QuentContainer::IsVisible(false);
}

void QuentStateItem::WriteXml(TiXmlNode *properties)
{
    QuentContainer::WriteXml(properties);
    XmlReplaceChildText(properties, u"state_id", m_stateId);
}

void QuentStateItem::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentContainer::ReadXml(xml, properties);
    m_stateId = xml.GetChildText(properties, u"state_id");
}

void QuentStateItem::PopulateProperties(wxPropertyGrid *grid)
{
    QuentContainer::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("State Item")));
    QuentAppendStateRow(grid, wxGetTranslation("State Id"), "StateItem_StateId", m_stateId);
}

void QuentStateItem::ApplyProperties(wxPropertyGrid *grid)
{
    QuentContainer::ApplyProperties(grid);
    m_stateId = QuentGridText(grid, "StateItem_StateId");
}
