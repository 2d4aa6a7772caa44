/*
 * Keeps one state id as current and draws the child item whose id matches it. Render and
 * GetHitPath look the item up afresh through FindCurrentStateItem, so no item pointer is held
 * between calls and children may change in the meantime. Stepping and the test percent both pick
 * an id from GetStateIds and pass it to SetCurrentState, which accepts only ids that an item
 * carries. Loading and the property grid set the current id directly, without that check.
 */
#include "morvex/live/quentstatetracker.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/quentproperties/quentgridrows.h"

namespace {

// The type code is checked before the static_cast, so a null object or another kind of child gives
// null instead of a wrongly typed pointer.
const QuentStateItem *AsItem(const QuentObject *object)
{
    return object && object->GetTypeCode() == kQuentTypeStateItem
               ? static_cast<const QuentStateItem *>(object)
               : nullptr;
}

} // namespace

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
    return AsItem(candidate) != nullptr;
}

PArrayString QuentStateTracker::GetStateIds() const
{
    PArrayString ids;
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling())
        if (const QuentStateItem *item = AsItem(child))
            ids.Add(item->GetStateId());
    return ids;
}

// The const_cast only takes off the const that AsItem added; the children are reached through
// non-const pointers.
QuentStateItem *QuentStateTracker::FindCurrentStateItem() const
{
    for (QuentObject *child = GetFirstChild(); child; child = child->GetNextSibling()) {
        const QuentStateItem *item = AsItem(child);
        if (item && item->GetStateId().CompareNoCase(m_currentState.c_str()) == 0)
            return const_cast<QuentStateItem *>(item);
    }
    return nullptr;
}

// The new id must be stored before the search, because FindCurrentStateItem compares against
// m_currentState; the copy in previous allows the way back. The first comparison is exact, so "on"
// over "On" stores the new spelling and still finds the same item.
int32_t QuentStateTracker::SetCurrentState(const PString &stateId)
{
    const PString previous = m_currentState;
    if (stateId != m_currentState) {
        m_currentState = stateId;
        Invalidate(true);
    }
    if (FindCurrentStateItem())
        return 1;
    m_currentState = previous;
    return 0;
}

int32_t QuentStateTracker::CycleToNextState()
{
    const PArrayString ids = GetStateIds();
    const uint32_t count = ids.GetCount();
    if (count == 0)
        return 0;
    // Stays 0 when no item carries the current id, so the step then lands on the first item. With
    // three items, index 2 wraps to 0.
    uint32_t next = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (ids.GetAt(i)->CompareNoCase(m_currentState.c_str()) == 0) {
            next = i + 1 < count ? i + 1 : 0;
            break;
        }
    }
    return SetCurrentState(*ids.GetAt(next));
}

void QuentStateTracker::SetTestValue(Quentboard &, double percent)
{
    const PArrayString ids = GetStateIds();
    const uint32_t count = ids.GetCount();
    if (count == 0)
        return;
    // n × percent / 100.1, so that 100 still falls on the last item; out-of-range percents
    // (and NaN) clamp to the first or last item.
    const double position = double(count) * (percent * 0.00999000999000999);
    // With three items, 50 percent gives about 1.4985 and index 1, and 100 percent about 2.997 and
    // index 2. NaN fails both tests and leaves 0. The limits are tested as doubles because
    // converting a negative or too large double to uint32_t is undefined.
    uint32_t index = 0;
    if (position >= double(count - 1))
        index = count - 1;
    else if (position > 0.0)
        index = uint32_t(position);
    SetCurrentState(*ids.GetAt(index));
}

void QuentStateTracker::Render(const QuentRenderInfo &info)
{
    QuentStateItem *item = FindCurrentStateItem();
    if (!item || !item->IsVisible(false))
        return;
    // The save and restore pair must test the same flag, or the context's state stack would be
    // left unbalanced.
    if (info.GetIsolateChildren())
        cairo_save(info.GetContext());
    item->Render(info);
    if (info.GetIsolateChildren())
        cairo_restore(info.GetContext());
    QuentObject::Render(info);
}

cairo_path_t *QuentStateTracker::GetHitPath(const QuentRenderInfo &info)
{
    QuentStateItem *item = FindCurrentStateItem();
    return item && item->IsVisible(false) ? item->GetHitPath(info) : nullptr;
}

void QuentStateTracker::WriteXml(TiXmlNode *properties)
{
    QuentObject::WriteXml(properties);
    XmlReplaceChildText(properties, u"default_state", m_defaultState);
}

void QuentStateTracker::ReadXml(PXml &xml, PXmlNode properties)
{
    QuentObject::ReadXml(xml, properties);
    m_defaultState = xml.GetChildText(properties, u"default_state");
    // The current state is not in the file, so loading starts the tracker in its default state.
    m_currentState = m_defaultState;
}

// The values array stays empty, so the choices are simply numbered in order, and the editable row
// also takes text that is not in the list.
wxPGProperty *QuentAppendStateRow(wxPropertyGrid *grid, const wxString &label, const wxString &name,
                                  const PString &value)
{
    // The button states the skin screens use, offered as they are (never translated).
    wxArrayString suggestions;
    suggestions.Add("Depressed");
    suggestions.Add("NotDepressed");
    return grid->Append(new wxEditEnumProperty(label, name, suggestions, wxArrayInt(), value.ToWxString()));
}

void QuentStateTracker::PopulateProperties(wxPropertyGrid *grid)
{
    QuentObject::PopulateProperties(grid);
    grid->Append(new wxPropertyCategory(wxGetTranslation("State Tracker")));
    QuentAppendStateRow(grid, wxGetTranslation("Default State"), "StateTracker_DefaultState", m_defaultState);
    QuentAppendStateRow(grid, wxGetTranslation("Current State"), "StateTracker_CurrentState", m_currentState);
}

void QuentStateTracker::ApplyProperties(wxPropertyGrid *grid)
{
    QuentObject::ApplyProperties(grid);
    m_defaultState = QuentGridText(grid, "StateTracker_DefaultState");
    // Stored as typed: an id that no item carries stays here, and the tracker then draws nothing.
    m_currentState = QuentGridText(grid, "StateTracker_CurrentState");
}
