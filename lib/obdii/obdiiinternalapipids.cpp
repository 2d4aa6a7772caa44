// The facade's parameter operations: parameter-set loads, descriptions, scans on request,
// validation, script parameters and the private data values with their state text.
#include "obdii/obdiiinternalapi.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/core/parray.h"
#include "base/core/pscopedlock.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "obdii/database/obdiidatabase.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiifcxxpidlist.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidscript.h"
#include "obdii/pids/obdiipidtroublecodes.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/pids/obdiipidvehiclevoltage.h"
#include "obdii/plugins/obdiiplugin.h"
#include "obdii/plugins/obdiipluginlist.h"

namespace {

// Parameter types that validation leaves to themselves.
constexpr uint32_t kPidTypeScript = 2;
constexpr uint32_t kPidTypePlugin = 3;
constexpr uint32_t kPidTypeCalculated = 4;

// Share of the progress bar given to the primary pass; the secondary pass has the rest.
constexpr double kPrimaryProgressShare = 90.0;

constexpr const char16_t *kStateRoot = u"pid_state_data";
constexpr const char16_t *kStatePid = u"pid";
constexpr const char16_t *kStateUniqueId = u"unique_id";

// A parameter that a script calculates has a value only when every parameter it reads has one,
// so it is shown as supported only then. What a shipped calculation reads is asked from its
// script while no capture runs (a capture asks it again at its start); a cycle of scripts counts
// as supported on its way round. The capture itself still runs every script it is given.
bool IsSupportedWithInputs(ObdiiPidList &list, ObdiiPid *pid, bool mayAskScripts,
                           std::vector<ObdiiPid *> &path)
{
    if (!pid->IsSupported())
        return false;
    const uint32_t type = pid->GetPidType();
    if (type != kObdiiPidTypeCalcScript && type != kObdiiPidTypeUserScript)
        return true;
    if (std::find(path.begin(), path.end(), pid) != path.end())
        return true;
    if (mayAskScripts && type == kObdiiPidTypeCalcScript && pid->GetRequiredPids().GetCount() == 0
        && pid->FindRequiredPids() != kStatusSuccess)
        pid->ClearRequiredPids();
    path.push_back(pid);
    const PArrayString required(pid->GetRequiredPids());
    bool supported = true;
    for (uint32_t i = 0; supported && i < required.GetCount(); ++i) {
        ObdiiPid *input = list.FindPidByUniqueId(*required.GetAt(i));
        supported = input && IsSupportedWithInputs(list, input, mayAskScripts, path);
    }
    path.pop_back();
    return supported;
}

// Copies at most size - 1 units of text and always terminates.
template <size_t N>
void CopyField(char16_t (&field)[N], const PString &text)
{
    size_t length = static_cast<size_t>(text.GetLength());
    if (length > N - 1)
        length = N - 1;
    for (size_t i = 0; i < length; ++i)
        field[i] = text.GetData()[i];
    field[length] = 0;
}

// The "unique_id" attribute of a state element, none when it has none.
const char16_t *StateUniqueId(PXml &xml, PXmlElement element)
{
    PXmlAttribute attribute = xml.FindAttribute(element, kStateUniqueId);
    return attribute ? xml.GetAttributeValue(attribute) : nullptr;
}

PString StateLevelName(uint32_t level)
{
    return PString::Format(u"pid_state_data_level_%u", level);
}

// The script text as the verbose print shows it: no carriage returns, every line indented by
// two tabs' worth of spaces.
PString IndentScriptText(const PString &script)
{
    PString text;
    text.Append(u"\t\t");
    for (int32_t i = 0; i < script.GetLength(); ++i) {
        char16_t c = script.GetData()[i];
        if (c == u'\r')
            continue;
        text.Append(c);
        if (c == u'\n')
            text.Append(u"\t\t");
    }
    text.Replace(u"\t", u"        ");
    return text;
}

} // namespace

ObdiiStatus ObdiiInternalAPI::CheckPidListChangeAllowed()
{
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    if (m_instance.GetScanMode())
        return kStatusLoggingNotStopped;
    return kStatusSuccess;
}

// ---------------------------------------------------------------- parameter sets

ObdiiStatus ObdiiInternalAPI::LoadParameterSet()
{
    PScopedLock lock(Lock());
    ObdiiStatus status = CheckPidListChangeAllowed();
    if (status != kStatusSuccess)
        return status;
    m_instance.GetPidList()->Clear();
    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();
    for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i) {
        ObdiiDiagnosticSystem *system = selection->GetDiagnosticSystem(i);
        ObdiiDatabase *database = system->GetDatabase();
        if (!database || !database->LoadParameterSet(system))
            return kStatusParameterSetLoadFailed;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::AddAuxInputPids(const PString &auxTypeName)
{
    PScopedLock lock(Lock());
    ObdiiStatus status = CheckPidListChangeAllowed();
    if (status != kStatusSuccess)
        return status;
    if (!m_instance.GetPidList()->AddAuxInputPids(&m_instance, auxTypeName))
        return kStatusUnknownAuxInputType;
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::AddBuiltInPids()
{
    PScopedLock lock(Lock());
    ObdiiStatus status = CheckPidListChangeAllowed();
    if (status != kStatusSuccess)
        return status;
    ObdiiPidList *list = m_instance.GetPidList();
    list->Add(new ObdiiPidTroubleCodes(&m_instance, kObdiiDtcKindStored));
    list->Add(new ObdiiPidTroubleCodes(&m_instance, kObdiiDtcKindPending));
    list->Add(new ObdiiPidTroubleCodes(&m_instance, kObdiiDtcKindPermanent));
    list->Add(new ObdiiPidVehicleVoltage(&m_instance));
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::LoadCalcPids(const PString &manufacturer)
{
    PScopedLock lock(Lock());
    ObdiiStatus status = CheckPidListChangeAllowed();
    if (status != kStatusSuccess)
        return status;
    if (!m_instance.GetPidList()->LoadCalcPids(&m_instance, manufacturer))
        return kStatusParameterSetLoadFailed;
    return kStatusSuccess;
}

PString ObdiiInternalAPI::GetCalcPidLoadProblem()
{
    PScopedLock lock(Lock());
    return m_instance.GetPidList()->GetCalcLoadProblem();
}

ObdiiStatus ObdiiInternalAPI::AddBuiltIn7Ex22FcxxPids()
{
    PScopedLock lock(Lock());
    ObdiiStatus status = CheckPidListChangeAllowed();
    if (status != kStatusSuccess)
        return status;
    AppendObdiiFcxxPids(&m_instance, *m_instance.GetPidList());
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::LoadPluginPids()
{
    PScopedLock lock(Lock());
    ObdiiStatus status = CheckPidListChangeAllowed();
    if (status != kStatusSuccess)
        return status;
    ObdiiPluginList *plugins = m_instance.GetPluginList();
    for (uint32_t i = 0; i < plugins->GetCount(); ++i)
        plugins->GetPlugin(i)->LoadPids();
    return kStatusSuccess;
}

uint32_t ObdiiInternalAPI::GetParameterCount()
{
    PScopedLock lock(Lock());
    return m_instance.GetPidList()->GetCount();
}

// ---------------------------------------------------------------- descriptions

ObdiiStatus ObdiiInternalAPI::GetParameterInfo(const PString &uniqueId, ObdiiPidInfoRecord &out)
{
    PScopedLock lock(Lock());
    ObdiiPid *pid = m_instance.GetPidList()->FindPidByUniqueId(uniqueId);
    if (!pid)
        return kStatusPidNotFound;
    out = ObdiiPidInfoRecord{};
    std::vector<ObdiiPid *> path;
    const bool mayAskScripts = m_instance.GetScanMode() == nullptr;
    out.Supported =
        IsSupportedWithInputs(*m_instance.GetPidList(), pid, mayAskScripts, path) ? 1 : 0;
    out.UnitSystem = pid->GetUnitSystem();
    uint32_t type = pid->GetPidType();
    out.Type = type > kObdiiPidInfoAuxInputType ? kObdiiPidInfoAuxInputType : type;
    out.MetricPrecision = static_cast<int32_t>(pid->GetMetricPrecision());
    out.EnglishPrecision = static_cast<int32_t>(pid->GetEnglishPrecision());
    out.Priority = static_cast<int32_t>(pid->GetPriority());
    CopyField(out.UniqueId, pid->GetUniqueId());
    CopyField(out.DataId, pid->GetDataId());
    CopyField(out.Name, pid->GetName());
    CopyField(out.Category, pid->GetCategory());
    CopyField(out.Manufacturer, pid->GetManufacturer());
    CopyField(out.EnglishUnits, pid->GetEnglishUnits());
    CopyField(out.MetricUnits, pid->GetMetricUnits());
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::GetParameterInfoByIndex(uint32_t index, ObdiiPidInfoRecord &out)
{
    PScopedLock lock(Lock());
    ObdiiPidList *list = m_instance.GetPidList();
    if (index >= list->GetCount())
        return kStatusPidIndexOutOfRange;
    return GetParameterInfo(list->GetPid(index)->GetUniqueId(), out);
}

ObdiiStatus ObdiiInternalAPI::SetParameterInfo(const ObdiiPidInfoRecord &record)
{
    PScopedLock lock(Lock());
    // The record comes from the application: its text is only trusted up to its field's end.
    char16_t uniqueId[sizeof(record.UniqueId) / sizeof(record.UniqueId[0])];
    const size_t last = sizeof(uniqueId) / sizeof(uniqueId[0]) - 1;
    for (size_t i = 0; i < last; ++i)
        uniqueId[i] = record.UniqueId[i];
    uniqueId[last] = 0;
    ObdiiPid *pid = m_instance.GetPidList()->FindPidByUniqueId(uniqueId);
    if (!pid)
        return kStatusPidNotFound;
    pid->SetUnitSystem(record.UnitSystem);
    pid->SetMetricPrecision(static_cast<uint32_t>(record.MetricPrecision));
    pid->SetEnglishPrecision(static_cast<uint32_t>(record.EnglishPrecision));
    pid->SetPriority(static_cast<uint32_t>(record.Priority));
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::SetPidUnitSystem(const PString &uniqueId, int32_t unitSystem)
{
    PScopedLock lock(Lock());
    ObdiiPid *pid = m_instance.GetPidList()->FindPidByUniqueId(uniqueId);
    if (!pid)
        return kStatusPidNotFound;
    pid->SetUnitSystem(unitSystem);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::SetPidPriority(const PString &uniqueId, int32_t priority)
{
    PScopedLock lock(Lock());
    ObdiiPid *pid = m_instance.GetPidList()->FindPidByUniqueId(uniqueId);
    if (!pid)
        return kStatusPidNotFound;
    pid->SetPriority(static_cast<uint32_t>(priority));
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::UpdatePidInfoXml(PXml &xml, PXmlElement node)
{
    PScopedLock lock(Lock());
    return m_instance.GetPidList()->UpdatePidInfoXml(xml, node);
}

ObdiiStatus ObdiiInternalAPI::ApplyPidInfoXml(PXml &xml, PXmlElement node)
{
    PScopedLock lock(Lock());
    return m_instance.GetPidList()->ApplyPidInfoXml(xml, node);
}

// ---------------------------------------------------------------- scans on request

ObdiiStatus ObdiiInternalAPI::ScanPidByUniqueId(const PString &uniqueId, ObdiiPidValue &out,
                                                bool freezeFrame, uint32_t frameNumber)
{
    PScopedLock lock(Lock());
    if (!IsConnected())
        return kStatusInterfaceNotConnected;
    ObdiiPid *pid = m_instance.GetPidList()->FindPidByUniqueId(uniqueId);
    if (!pid)
        return kStatusPidNotFound;
    ObdiiStatus status = pid->Scan(freezeFrame, frameNumber);
    if (status != kStatusSuccess)
        return status;
    out = pid->GetValue();
    out.m_uniqueId = pid->GetUniqueId();
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::ScanPidByIndex(uint32_t index, ObdiiPidValue &out,
                                             bool freezeFrame, uint32_t frameNumber)
{
    PScopedLock lock(Lock());
    ObdiiPidList *list = m_instance.GetPidList();
    // An index past the list holds no parameter, like an empty slot.
    if (index >= list->GetCount() || !list->GetPid(index))
        return kStatusPidNotFound;
    return ScanPidByUniqueId(list->GetPid(index)->GetUniqueId(), out, freezeFrame, frameNumber);
}

ObdiiStatus ObdiiInternalAPI::ScanPidByDataId(const PString &dataId, ObdiiPidValue &out)
{
    PScopedLock lock(Lock());
    if (!IsConnected())
        return kStatusInterfaceNotConnected;
    ObdiiPidList *list = m_instance.GetPidList();
    // A parameter of that data id that the vehicle did not answer is a failed read, not a
    // missing parameter: its status is kept when no other parameter of the id answers.
    ObdiiStatus failure = kStatusPidNotFound;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        ObdiiPid *pid = list->GetPid(i);
        if (pid->GetDataId().CompareNoCase(dataId) != 0)
            continue;
        const ObdiiStatus status = pid->Scan(false, 0);
        if (status != kStatusSuccess) {
            failure = status;
            continue;
        }
        out = pid->GetValue();
        out.m_uniqueId = pid->GetUniqueId();
        return kStatusSuccess;
    }
    return failure;
}

// ---------------------------------------------------------------- validation

namespace
{

// What the progress shows of a parameter being validated: its name, which the user knows, else
// its unique id.
const PString &ProgressNameOf(ObdiiPid &pid)
{
    return pid.GetName().IsEmpty() ? pid.GetUniqueId() : pid.GetName();
}

} // namespace

ObdiiStatus ObdiiInternalAPI::ValidatePids(uint32_t validationMode, void *context)
{
    PScopedLock lock(Lock());
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    ObdiiInterface *interface = m_instance.GetInterface();
    if (!interface)
        return kStatusInterfaceNotConnected;
    if (m_instance.GetScanMode())
        return kStatusLoggingNotStopped;
    if (!interface->SupportsStandardObdiiMessaging())
        return interface->ValidatePids();

    // Every support request of this run goes to the vehicle once.
    m_instance.GetSupportResponseList()->Clear();
    m_instance.GetEcuInitResponseList()->Clear();

    // Script, plug-in and calculated parameters decide their support themselves.
    ObdiiPidList *list = m_instance.GetPidList();
    PArray<ObdiiPid *> pending;
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        ObdiiPid *pid = list->GetPid(i);
        uint32_t type = pid->GetPidType();
        if (type != kPidTypeScript && type != kPidTypePlugin && type != kPidTypeCalculated)
            pending.Add(pid);
    }

    const ObdiiCallbacks *callbacks = m_instance.GetCallbacks();
    for (uint32_t i = 0; i < pending.GetCount();) {
        ObdiiPid *pid = pending[i];
        double percent = static_cast<double>(i) / pending.GetCount() * kPrimaryProgressShare;
        if (callbacks->ProgressText(ProgressNameOf(*pid), percent, context) == 0)
            break;
        pid->CompileScripts();
        pid->SetValidationMode(validationMode);
        ObdiiTracePrint(kObdiiTraceInfo, u"Performing primary validation for PID: %s",
                        pid->GetUniqueId().c_str());
        if (pid->PrimaryValidate() != kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Primary validation failed, removing PID from "
                                             u"secondary validation list!");
            pending.RemoveAt(i);
            continue;
        }
        ++i;
    }

    for (uint32_t d = 0; d < pending.GetCount(); ++d) {
        ObdiiPid *pid = pending[d];
        double percent = static_cast<double>(d) / pending.GetCount() *
                             (100.0 - kPrimaryProgressShare) +
                         kPrimaryProgressShare;
        if (callbacks->ProgressText(ProgressNameOf(*pid), percent, context) == 0)
            break;
        if (!pid->IsSupported())
            continue;
        pid->SetValidationMode(validationMode);
        ObdiiTracePrint(kObdiiTraceInfo, u"Performing secondary validation for PID: %s",
                        pid->GetUniqueId().c_str());
        pid->SecondaryValidate();
        ObdiiTracePrint(kObdiiTraceInfo,
                        pid->IsSupported() ? u"PID: %s is supported!" : u"PID: %s is not supported!",
                        pid->GetUniqueId().c_str());
    }

    callbacks->ProgressText(PString(), 100.0, context);

    if (GetObdiiTraceLevel() > 2) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Dumping supported PID list:");
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            ObdiiPid *pid = list->GetPid(i);
            if (pid->IsSupported())
                ObdiiTracePrint(kObdiiTraceInfo, u"%s is supported!", pid->GetUniqueId().c_str());
        }
    }
    return kStatusSuccess;
}

// ---------------------------------------------------------------- script parameters

void ObdiiInternalAPI::TraceParameterScriptDefinition(const PidScriptDefinition &definition)
{
    PScopedLock lock(Lock());
    ObdiiVerbosePrint(u"    UniqueId = %s", definition.UniqueId.c_str());
    ObdiiVerbosePrint(u"    Name = %s", definition.Name.c_str());
    ObdiiVerbosePrint(u"    Category = %s", definition.Category.c_str());
    ObdiiVerbosePrint(u"    Manufacturer = %s", definition.Manufacturer.c_str());
    ObdiiVerbosePrint(u"    EnglishUnits = %s", definition.EnglishUnits.c_str());
    ObdiiVerbosePrint(u"    MetricUnits = %s", definition.MetricUnits.c_str());
    ObdiiVerbosePrint(u"    Priority = %u", static_cast<uint32_t>(definition.Priority));
    ObdiiVerbosePrint(u"    EnglishPrecision = %u",
                      static_cast<uint32_t>(definition.EnglishPrecision));
    ObdiiVerbosePrint(u"    MetricPrecision = %u",
                      static_cast<uint32_t>(definition.MetricPrecision));
    ObdiiVerbosePrint(u"    PidScript:\n%s", IndentScriptText(definition.Script).c_str());
}

ObdiiStatus ObdiiInternalAPI::ParameterAddPidScript(const PidScriptDefinition &definition)
{
    PScopedLock lock(Lock());
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInternalAPI::ParameterAddPidScript() UniqueId = %s",
                    definition.UniqueId.c_str());
    TraceParameterScriptDefinition(definition);
    auto pid = std::make_unique<ObdiiPidScript>(&m_instance, definition, false);
    PString errorText;
    ObdiiStatus status = pid->CompileScript(errorText);
    if (status != kStatusSuccess)
        return status;
    m_instance.GetPidList()->Add(pid.release());
    return kStatusSuccess;
}

ObdiiStatus ObdiiInternalAPI::ParameterTestPidScript(const PidScriptDefinition &definition,
                                                     PString &outText)
{
    PScopedLock lock(Lock());
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInternalAPI::ParameterTestPidScript() UniqueId = %s",
                    definition.UniqueId.c_str());
    TraceParameterScriptDefinition(definition);
    ObdiiPidScript pid(&m_instance, definition, false);
    return pid.TestPidScript(outText);
}

ObdiiStatus ObdiiInternalAPI::RemovePidScripts()
{
    PScopedLock lock(Lock());
    // A running capture holds the parameters it scans by pointer.
    if (m_instance.GetScanMode())
        return kStatusLoggingNotStopped;
    ObdiiPidList *list = m_instance.GetPidList();
    for (uint32_t i = list->GetCount(); i > 0; --i) {
        if (list->GetPid(i - 1)->GetPidType() == kPidTypeScript)
            list->RemoveAt(i - 1);
    }
    return kStatusSuccess;
}

// ---------------------------------------------------------------- private data and state text

void ObdiiInternalAPI::WritePidStateLevel(PXml &xml, PXmlElement levelElement, uint32_t level)
{
    ObdiiPidList *list = m_instance.GetPidList();
    for (uint32_t i = 0; i < list->GetCount(); ++i) {
        ObdiiPid *pid = list->GetPid(i);
        PXmlElement element = nullptr;
        for (PXmlElement child = xml.FirstChildElement(levelElement); child;
             child = xml.NextSiblingElement(levelElement, child)) {
            const char16_t *id = StateUniqueId(xml, child);
            if (id && pid->GetUniqueId().CompareNoCase(id) == 0) {
                element = child;
                break;
            }
        }
        if (pid->HasDataValues()) {
            if (!element) {
                element = xml.AppendChildElement(levelElement, kStatePid);
                if (!element)
                    continue;
                xml.SetAttributeText(element, kStateUniqueId, pid->GetUniqueId().c_str());
            }
            pid->WriteDataValuesXml(xml, element, level);
        } else if (element) {
            xml.RemoveNode(element);
        }
    }
}

void ObdiiInternalAPI::SavePidStateData(PString &inOutText, uint32_t level)
{
    PScopedLock lock(Lock());
    PXmlTinyXml xml;
    PXmlElement root = nullptr;
    if (!inOutText.IsEmpty() && xml.LoadFromString(inOutText.c_str()))
        root = xml.GetRootElement();
    if (!root) {
        xml.NewDocument();
        root = xml.CreateRootElement(kStateRoot);
        if (!root)
            return;
    }
    PString levelName = StateLevelName(level);
    PXmlElement levelElement = xml.FindChildElement(root, levelName.c_str());
    if (!levelElement)
        levelElement = xml.AppendChildElement(root, levelName.c_str());
    if (!levelElement)
        return;
    WritePidStateLevel(xml, levelElement, level);
    PString text;
    if (xml.SaveToString(text))
        inOutText = text;
}

void ObdiiInternalAPI::ReadPidStateLevel(PXml &xml, PXmlElement levelElement, uint32_t level)
{
    ObdiiPidList *list = m_instance.GetPidList();
    for (PXmlElement child = xml.FirstChildElement(levelElement); child;
         child = xml.NextSiblingElement(levelElement, child)) {
        const char16_t *id = StateUniqueId(xml, child);
        if (!id)
            continue;
        ObdiiPid *pid = list->FindPidByUniqueId(id);
        if (pid)
            pid->ReadDataValuesXml(xml, child, level);
    }
}

void ObdiiInternalAPI::LoadPidStateData(const PString &text, uint32_t level)
{
    PScopedLock lock(Lock());
    ClearPidPrivateData(level);
    if (text.IsEmpty())
        return;
    PXmlPugiXml xml;
    if (!xml.LoadFromString(text.c_str()))
        return;
    PXmlElement root = xml.GetRootElement();
    if (!root)
        return;
    PXmlElement levelElement = xml.FindChildElement(root, StateLevelName(level).c_str());
    if (levelElement)
        ReadPidStateLevel(xml, levelElement, level);
}

void ObdiiInternalAPI::ClearPidPrivateData(uint32_t level)
{
    PScopedLock lock(Lock());
    ObdiiPidList *list = m_instance.GetPidList();
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        list->GetPid(i)->ClearDataValuesOfLevel(level);
}

void ObdiiInternalAPI::ClearPidPrivateDataValues(const PString &names, const PString &uniqueId)
{
    PScopedLock lock(Lock());
    m_instance.GetPidList()->ClearPidDataValues(names, uniqueId);
}

void ObdiiInternalAPI::SetPidPrivateDataValues(const PString &names, const PString &value)
{
    PScopedLock lock(Lock());
    m_instance.GetPidList()->SetPidDataValues(names, value);
}
