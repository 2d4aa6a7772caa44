#include "morvex/skinset/skinscreenobject.h"

#include <vector>

#include "base/text/pstringconv.h"
#include "morvex/quentengine.h"
#include "morvex/skinset/inidocument.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinset.h"

namespace {

// The depth of nested guarded runs on this thread (GUI thread only).
int32_t g_actionDepth = 0;

struct ValueTypeName {
    const char16_t *name;
    int32_t number;
};

const ValueTypeName kValueTypes[] = {
    {u"Name (String)", 1},
    {u"Unit (String)", 2},
    {u"Value (String)", 3},
    {u"Value (Number)", 4},
    {u"Value Min (Number)", 5},
    {u"Value Max (Number)", 6},
    {u"Value Average (Number)", 7},
    {u"Unit/Format Setting (String)", 10},
    {u"User-Defined Value (Number)", 11},
    {u"User-Defined Value (String)", 12},
};

bool Is(const PString &text, const char16_t *name)
{
    return text.CompareNoCase(name) == 0;
}

} // namespace

void SkinScreenObject::Clear()
{
    m_skinSet = nullptr;
    m_screen = nullptr;
    m_ini = nullptr;
    m_section.Empty();
    m_objectId.Empty();
    m_type = SKIN_OBJECT_INVALID;
    m_hotKey = 0;
    m_executing = false;
}

bool SkinScreenObject::Load(SkinSet &skinSet, IniDocument &ini, const PString &section, SkinScreen &screen)
{
    Clear();
    m_skinSet = &skinSet;
    m_screen = &screen;
    m_ini = &ini;
    m_section = section;
    if (!ini.GetStringIfPresent(u"ObjectId", section, m_objectId)) {
        skinSet.AddMessage(PString::Format(u"%s not specified in section: %s.\nScreen: %s", u"ObjectId",
                                           section.GetData(), screen.GetScreenId().GetData()));
        return false;
    }
    SetType(ini.GetString(u"ObjectType", section));
    if (m_type == SKIN_OBJECT_INVALID)
        Report(u"Unknown object type.");
    if (m_type != SKIN_OBJECT_NONE && !QuentObjectExists(screen.GetDashboard(), m_objectId))
        Report(u"Object does not exist in dashboard.");
    m_hotKey = SkinSet::ParseHotKey(ini.GetString(u"HotKey", section));
    return true;
}

void SkinScreenObject::SetType(const PString &text)
{
    if (Is(text, u"None"))
        m_type = SKIN_OBJECT_NONE;
    else if (Is(text, u"Button"))
        m_type = SKIN_OBJECT_BUTTON;
    else if (Is(text, u"Slider"))
        m_type = SKIN_OBJECT_SLIDER;
    else
        m_type = SKIN_OBJECT_INVALID;
}

PString SkinScreenObject::Key(const char16_t *key) const
{
    return m_ini ? m_ini->GetString(key, m_section) : PString();
}

PString SkinScreenObject::Where() const
{
    return PString::Format(u"\nScreen: %s Object: %s", m_screen ? m_screen->GetScreenId().GetData() : u"",
                           m_objectId.GetData());
}

void SkinScreenObject::Report(const PString &text)
{
    if (m_skinSet)
        m_skinSet->AddMessage(text + Where());
}

bool SkinScreenObject::ReportTarget(const char16_t *format, const PString &first, const PString &target)
{
    PString text = format;
    if (text.Find(u"%s") >= 0)
        text = PString::Format(format, first.GetData());
    m_skinSet->AddMessage(text + Where() + u" Target: " + target);
    return false;
}

bool SkinScreenObject::HitTest(int32_t width, int32_t height, int32_t x, int32_t y) const
{
    return m_screen && QuentHitTestObjects(m_screen->GetDashboard(), width, height, x, y, m_objectId) != 0;
}

void SkinScreenObject::SetPressedState(bool pressed)
{
    if (m_type != SKIN_OBJECT_BUTTON && m_type != SKIN_OBJECT_SLIDER)
        return;
    Quentboard *dashboard = m_screen ? m_screen->GetDashboard() : nullptr;
    if (!QuentIsStateTracker(dashboard, m_objectId))
        return;
    if (QuentSetObjectState(dashboard, m_objectId, pressed ? u"Depressed" : u"NotDepressed"))
        return;
    Report(pressed ? u"Failed to set object state to depressed." : u"Failed to set object state to not depressed.");
}

void SkinScreenObject::OnPress()
{
    SetPressedState(true);
}

void SkinScreenObject::OnRelease()
{
    SetPressedState(false);
}

void SkinScreenObject::OnClick()
{
    if (m_type == SKIN_OBJECT_BUTTON)
        Execute();
}

void SkinScreenObject::OnHotKey()
{
    if (m_type == SKIN_OBJECT_NONE || m_type == SKIN_OBJECT_BUTTON)
        Execute();
}

void SkinScreenObject::ApplyMapping(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (m_type != SKIN_OBJECT_SLIDER)
        return;
    const PString needleId = Key(u"NeedleId");
    const PString mappingType = Key(u"MappingType");
    const PString mappingTarget = Key(u"MappingTarget");
    const bool internal = Is(mappingType, u"InternalVariable");
    const bool userNumber = Is(mappingType, u"UserDefinedValueNumber");
    if (internal || userNumber) {
        const double value =
            QuentGetNeedleValueAtPoint(m_screen->GetDashboard(), width, height, x, y, needleId, true);
        if (internal) {
            m_skinSet->SetInternalVariable(mappingTarget, value);
        } else {
            m_skinSet->GetUserValues().SetNumber(mappingTarget, value);
            m_skinSet->RefreshLiveValues();
        }
    } else {
        Report(u"Unknown mapping type.");
    }
    Execute();
}

bool SkinScreenObject::Execute()
{
    if (m_executing || g_actionDepth >= kMaxActionDepth) {
        m_skinSet->AddMessage(PString::Format(u"Recursive object action execution detected!\nScreen: %s Current Object: %s",
                                              m_screen->GetScreenId().GetData(), m_objectId.GetData()));
        return false;
    }
    m_executing = true;
    ++g_actionDepth;
    const bool result = ExecuteAction();
    --g_actionDepth;
    m_executing = false;
    if (result && m_ini && m_ini->GetBool(u"RefreshPidList", m_section))
        m_skinSet->NotifyHost(SKIN_HOST_REFRESH_PID_LIST, u"0", nullptr);
    return result;
}

bool SkinScreenObject::ExecuteAction()
{
    const PString action = Key(u"ObjectAction");
    const PString target = Key(u"ActionTarget");
    const PString value = Key(u"ActionValue");
    Quentboard *dashboard = m_screen->GetDashboard();
    if (action.IsEmpty() && m_type == SKIN_OBJECT_SLIDER)
        return true;

    if (Is(action, u"SwitchScreen")) {
        const PString effect = Key(u"TransitionEffect");
        bool found;
        if (target == u"$SPECIAL_TARGET_NEXT_SCREEN$")
            found = m_skinSet->SwitchToNextScreen(effect, true);
        else if (target == u"$SPECIAL_TARGET_PREVIOUS_SCREEN$")
            found = m_skinSet->SwitchToPreviousScreen(effect, true);
        else
            found = m_skinSet->SwitchToScreenById(target, effect);
        if (!found)
            Report(PString::Format(u"Failed to switch to screen: %s.", target.GetData()));
        return found;
    }
    if (Is(action, u"DismissErrorScreen")) {
        m_skinSet->DismissMessage();
        return true;
    }
    if (Is(action, u"SetState"))
        return QuentSetObjectState(dashboard, target, value) ||
               ReportTarget(u"Failed to set object state to: %s.", value, target);
    if (Is(action, u"CycleState"))
        return QuentCycleObjectState(dashboard, target) ||
               ReportTarget(u"Failed to cycle object state.", PString(), target);
    if (Is(action, u"SetLoggingMode")) {
        const char16_t *mode = Is(target, u"Monitoring") ? u"1"
                               : Is(target, u"Recording") ? u"2"
                               : Is(target, u"Playback")  ? u"3"
                                                          : nullptr;
        if (!mode) {
            m_skinSet->AddMessage(PString::Format(u"Unknown logging mode target: %s.", target.GetData()) + Where() +
                                  u" Action: " + action);
            return false;
        }
        m_skinSet->NotifyHost(SKIN_HOST_SET_LOGGING_MODE, mode, nullptr);
        return true;
    }
    if (Is(action, u"ResetLoggedValues") || Is(action, u"ReadCodes") || Is(action, u"ClearCodes")) {
        const int32_t code = Is(action, u"ResetLoggedValues") ? SKIN_HOST_RESET_LOGGED_VALUES
                             : Is(action, u"ReadCodes")       ? SKIN_HOST_READ_CODES
                                                              : SKIN_HOST_CLEAR_CODES;
        m_skinSet->NotifyHost(code, u"0", nullptr);
        return true;
    }
    if (Is(action, u"SetTextObjectString"))
        return QuentSetTextObjectString(dashboard, target, value) ||
               ReportTarget(u"Failed to set text object string to: %s.", value, target);
    if (Is(action, u"HideObject"))
        return QuentHideObject(dashboard, target) || ReportTarget(u"Failed to hide object.", PString(), target);
    if (Is(action, u"ShowObject"))
        return QuentShowObject(dashboard, target) || ReportTarget(u"Failed to show object.", PString(), target);
    if (Is(action, u"ToggleObjectVisibility"))
        return QuentToggleObjectVisibility(dashboard, target) ||
               ReportTarget(u"Failed to toggle object visibility.", PString(), target);
    if (Is(action, u"SetObjectPid")) {
        if (!QuentSetObjectPid(dashboard, target, value))
            return ReportTarget(u"Failed to set object PID to: %s.", value, target);
        m_skinSet->NotifyHost(SKIN_HOST_REFRESH_PID_LIST, u"0", nullptr);
        return true;
    }
    if (Is(action, u"SetObjectPidValue"))
        return QuentSetObjectPidValue(dashboard, target, value) ||
               ReportTarget(u"Failed to set object PID value to: %s.", value, target);
    if (Is(action, u"SetObjectPidValueType")) {
        int32_t number = 0;
        for (const ValueTypeName &entry : kValueTypes)
            if (Is(value, entry.name))
                number = entry.number;
        if (!number)
            return ReportTarget(u"Unknown value type: %s.", value, target);
        return QuentSetObjectPidValueType(dashboard, target, number) ||
               ReportTarget(u"Failed to set object PID value type to: %s.", value, target);
    }
    if (Is(action, u"SetObjectPidUnits")) {
        const int32_t units = Is(value, u"English") ? 2 : Is(value, u"Metric") ? 1 : 0;
        if (!units)
            return ReportTarget(u"Unknown unit type: %s.", value, target);
        return QuentSetObjectPidUnits(dashboard, target, units) ||
               ReportTarget(u"Failed to set object PID units to: %s.", value, target);
    }
    if (Is(action, u"ExecuteMultipleObjectActions"))
        return ExecuteMultipleActions(target, value);
    if (Is(action, u"ClearScriptPidStateDataValues") || Is(action, u"ClearPidStateDataValues")) {
        m_skinSet->NotifyHost(SKIN_HOST_CLEAR_PID_STATE_DATA, target, value.GetData());
        return true;
    }
    if (Is(action, u"SetScriptPidStateDataValue") || Is(action, u"SetPidStateDataValue")) {
        m_skinSet->NotifyHost(SKIN_HOST_SET_PID_STATE_DATA, target, value.GetData());
        return true;
    }
    if (Is(action, u"SetUserDefinedValueNumber") || Is(action, u"SetUserDefinedValueString")) {
        if (target.IsEmpty()) {
            Report(PString::Format(u"Empty action target: %s.", value.GetData()));
            return false;
        }
        if (Is(action, u"SetUserDefinedValueNumber"))
            m_skinSet->GetUserValues().SetNumber(target, WideTextToDouble(value.GetData()));
        else
            m_skinSet->GetUserValues().SetText(target, value);
        m_skinSet->RefreshLiveValues();
        return true;
    }
    m_skinSet->AddMessage(PString(u"Unknown object action.") + Where() + u" Action: " + action);
    return false;
}

bool SkinScreenObject::ExecuteMultipleActions(const PString &target, const PString &value)
{
    std::vector<PString> ids;
    int32_t start = 0;
    const int32_t length = value.GetLength();
    for (int32_t i = 0; i <= length; ++i) {
        if (i < length && *value[i] != u',')
            continue;
        if (i > start)
            ids.push_back(value.Mid(start, i - start));
        start = i + 1;
    }
    const PString where = Where() + u" Target Screen: " + target;
    if (ids.empty()) {
        m_skinSet->AddMessage(PString(u"Object id list is empty.") + where);
        return false;
    }
    SkinScreen *screen = target.IsEmpty() ? m_screen : m_skinSet->FindScreen(target);
    if (!screen) {
        m_skinSet->AddMessage(PString(u"Failed to find target screen to execute object actions.") + where);
        return false;
    }
    bool result = true;
    for (const PString &id : ids) {
        SkinScreenObject *object = screen->FindObject(id);
        if (!object) {
            m_skinSet->AddMessage(PString(u"Target object not found.") + where + u" Target Object: " + id);
            result = false;
        } else if (object == this) {
            m_skinSet->AddMessage(PString(u"Cannot execute self as part of multiple object action list.") + where +
                                  u" Object Id List: " + value);
            result = false;
        } else if (!object->Execute()) {
            m_skinSet->AddMessage(PString(u"Failed to execute object action as part of multiple object action list.") +
                                  where + u" Target Object: " + id);
            result = false;
        }
    }
    return result;
}
