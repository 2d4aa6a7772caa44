/*
 * Answers the calls of one connected client from the program's current vehicle selection, log file
 * and capture state. A method first checks the number and kinds of its arguments, then adds a
 * status and, where there are any, the data. Malformed calls are answered with
 * kTelvarAnswerBadArguments, while a failure of the request itself is an ok answer whose status is
 * not 0. Capture changes are posted to the worker, so a status of 0 there means that the request
 * was accepted, not that it has been carried out. The ids the client streams are kept in
 * m_streaming, and the global count of streaming clients changes when that set stops or starts
 * being empty.
 */
#include "brevik/app/telvarrpcserverobject.h"

#include <initializer_list>

#include <wx/translation.h>

#include "base/core/parraystring.h"
#include "base/core/pvariant.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

// Variant kinds on the wire.
constexpr uint32_t kKindText = 1;
// Kinds are compared exactly: a number sent as any other kind is rejected, not converted.
constexpr uint32_t kKindUnsigned = 5;

// An empty list of kinds means that the method takes no arguments. The count is compared first,
// which keeps the index below within range.
bool HasArguments(const PVariantList &arguments, std::initializer_list<uint32_t> kinds)
{
    if (arguments.GetCount() != kinds.size())
        return false;
    uint32_t index = 0;
    for (uint32_t kind : kinds) {
        if (arguments.GetAt(index++)->GetKind() != kind)
            return false;
    }
    return true;
}

// Call this only after HasArguments has accepted a single text. The reference points into the
// argument list and must not be kept beyond the call.
const PString &TextArgument(const PVariantList &arguments)
{
    return arguments.GetAt(0)->GetString();
}

// Goes in before any data, since clients find the status at position 0.
void AddStatus(PVariantList &results, uint32_t status)
{
    results.Add(PVariant(uint64_t(status)));
}

// Signed settings travel as their 32-bit pattern.
PVariant Unsigned32(int32_t value)
{
    // The inner cast keeps the value to 32 bits: -1 becomes 4294967295. Cast straight to 64 bits
    // it would become 18446744073709551615.
    return PVariant(uint64_t(uint32_t(value)));
}

// Clients read these fourteen values by position, so new ones cannot go in between. Note the
// order: precision is metric first, units are English first.
void AddPidInfo(PVariantList &results, const ObdiiPidInfoRecord &info)
{
    results.Add(PVariant(uint64_t(info.Supported)));
    results.Add(PVariant(uint64_t(1))); // available
    results.Add(Unsigned32(info.UnitSystem));
    // Types above kObdiiPidInfoAuxInputType are sent as that type, so a client sees no number
    // beyond it.
    results.Add(PVariant(uint64_t(std::min<uint32_t>(info.Type, kObdiiPidInfoAuxInputType))));
    results.Add(Unsigned32(info.MetricPrecision));
    results.Add(Unsigned32(info.EnglishPrecision));
    results.Add(Unsigned32(info.Priority));
    results.Add(PVariant(info.UniqueId));
    results.Add(PVariant(info.DataId));
    results.Add(PVariant(info.Name));
    results.Add(PVariant(info.Category));
    results.Add(PVariant(info.Manufacturer));
    results.Add(PVariant(info.EnglishUnits));
    results.Add(PVariant(info.MetricUnits));
}

// Lists the same eight values in the same order as SendPidValueNotification, so a client can read
// a polled and a streamed value alike.
void AddPidValue(PVariantList &results, const ObdiiPidValue &value)
{
    results.Add(PVariant(value.m_uniqueId));
    results.Add(PVariant(value.m_dataId));
    results.Add(PVariant(uint64_t(value.IsNumber() ? 0 : 1)));
    results.Add(PVariant(value.m_englishValue));
    results.Add(PVariant(value.m_metricValue));
    results.Add(PVariant(value.m_englishText));
    results.Add(PVariant(value.m_metricText));
    results.Add(PVariant(uint64_t(value.m_timestamp)));
}

// The event is queued for the window and handled later by its own event loop, so this thread does
// not touch the GUI. Without a main window there is nothing to tell.
void PostPidInfoChanged()
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(ObdiiPidInfoChangedEvent());
}

// The format and its translations must match the arguments: address, port, id and count with a
// uniqueId; address, port and count without one. The count is read here, so callers update it
// before they log.
void LogStreaming(const wxString &format, const PSocketAddress &peer, const PString *uniqueId)
{
    const PString text(format);
    const unsigned port = peer.GetPort();
    const unsigned streaming = unsigned(GetStreamingClientCount());
    if (uniqueId)
        LogDebug(text.c_str(), peer.GetAddressText().c_str(), port, uniqueId->c_str(), streaming);
    else
        LogDebug(text.c_str(), peer.GetAddressText().c_str(), port, streaming);
}

} // namespace

// Covers a client that leaves while it still streams. One that stopped beforehand has already been
// counted out, hence the early return. EndStreaming comes before the log line, so the total
// printed no longer includes this client.
TelvarRpcServerObject::~TelvarRpcServerObject()
{
    if (m_streaming.GetCount() == 0)
        return;
    EndStreaming();
    LogStreaming(wxGetTranslation(wxS("Telvar client from %s:%u has stopped streaming because of "
                                      "disconnect (%u clients in total are currently streaming).")),
                 GetPeerAddress(), nullptr);
}

// Makes ids independent of case: "ab1" and "AB1" give one key. Every access to m_streaming by id
// has to go through this, or an id that was started could not be found again.
PString TelvarRpcServerObject::StreamingKey(const PString &uniqueId)
{
    PString key(uniqueId);
    key.MakeUpper();
    return key;
}

// Also asked by GetTelvarPendingTargets for each pending id. The null argument means that just the
// presence of the key matters; the map holds no values.
bool TelvarRpcServerObject::IsStreaming(const PString &uniqueId) const
{
    return m_streaming.Lookup2(StreamingKey(uniqueId).c_str(), nullptr);
}

// To be called only while something is streamed: it counts the client out without checking, and a
// second call would count it out twice.
void TelvarRpcServerObject::EndStreaming()
{
    RemoveStreamingClient();
    m_streaming.RemoveAll();
}

uint32_t TelvarRpcServerObject::GetPidCount(const PVariantList &arguments, PVariantList &results)
{
    if (!HasArguments(arguments, {}))
        return kTelvarAnswerBadArguments;
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    AddStatus(results, 0);
    // No vehicle counts as 0 parameters, not as an error.
    results.Add(PVariant(uint64_t(selection ? selection->GetPidInfoCount() : 0)));
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::GetPidByIndex(const PVariantList &arguments,
                                              PVariantList &results)
{
    if (!HasArguments(arguments, {kKindUnsigned}))
        return kTelvarAnswerBadArguments;
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    const uint64_t index = arguments.GetAt(0)->GetUInt64();
    // Compared in 64 bits before the index is narrowed below; otherwise 4294967296 would turn into
    // 0 and name the first parameter.
    if (!selection || index >= selection->GetPidInfoCount())
        return kTelvarAnswerBadArguments;
    ObdiiPidInfoRecord info{};
    // The index was within range a moment ago, but the configuration may have changed since; that
    // gives a status, not bad arguments.
    if (!selection->GetPidInfoByIndex(uint32_t(index), info)) {
        AddStatus(results, kStatusPidNotFound);
        return kTelvarAnswerOk;
    }
    AddStatus(results, 0);
    results.Add(PVariant(info.UniqueId));
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::GetPidList(const PVariantList &arguments, PVariantList &results)
{
    if (!HasArguments(arguments, {}))
        return kTelvarAnswerBadArguments;
    AddStatus(results, 0);
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    // Without a vehicle the client gets status 0 and an empty list.
    if (!selection)
        return kTelvarAnswerOk;
    // The count is read again at every step: the configuration may change meanwhile.
    for (uint32_t i = 0; i < selection->GetPidInfoCount(); ++i) {
        ObdiiPidInfoRecord info{};
        // An entry that cannot be read is left out, so the list may be shorter than the count from
        // method 100.
        if (selection->GetPidInfoByIndex(i, info))
            results.Add(PVariant(info.UniqueId));
    }
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::GetPidInfo(const PVariantList &arguments, PVariantList &results)
{
    if (!HasArguments(arguments, {kKindText}))
        return kTelvarAnswerBadArguments;
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    ObdiiPidInfoRecord info{};
    // No vehicle and an unknown id give the same status, and no data follows it.
    if (!selection || !selection->GetPidInfoByUniqueId(TextArgument(arguments), info)) {
        AddStatus(results, kStatusPidNotFound);
        return kTelvarAnswerOk;
    }
    AddStatus(results, 0);
    AddPidInfo(results, info);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::GetPidValue(const PVariantList &arguments, PVariantList &results)
{
    if (!HasArguments(arguments, {kKindText}))
        return kTelvarAnswerBadArguments;
    ObdiiPidValue value;
    // Looks in the log file's current frame, not in the selection, so a parameter that exists but
    // has no value there is reported as not found.
    if (!CurrentLogFile::GetCurrentFramePidValue(TextArgument(arguments), value)) {
        AddStatus(results, kStatusPidNotFound);
        return kTelvarAnswerOk;
    }
    AddStatus(results, 0);
    AddPidValue(results, value);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::GetSelectedPids(const PVariantList &arguments,
                                                PVariantList &results)
{
    if (!HasArguments(arguments, {}))
        return kTelvarAnswerBadArguments;
    AddStatus(results, 0);
    VehiclePidSelection *selection = GetCurrentVehiclePidSelection();
    if (!selection)
        return kTelvarAnswerOk;
    const PArrayString selected = selection->GetSelectedPids();
    for (uint32_t i = 0; i < selected.GetCount(); ++i)
        results.Add(PVariant(*selected.GetAt(i)));
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::DeselectAllPids(const PVariantList &arguments,
                                                PVariantList &results)
{
    if (!HasArguments(arguments, {}))
        return kTelvarAnswerBadArguments;
    if (VehiclePidSelection *selection = GetCurrentVehiclePidSelection()) {
        // Works from its own list, taken before the first change, so deselecting does not disturb
        // the loop.
        const PArrayString selected = selection->GetSelectedPids();
        for (uint32_t i = 0; i < selected.GetCount(); ++i)
            selection->DeselectPid(*selected.GetAt(i));
    }
    // A running capture follows the selection, as it does after 202 and 203.
    PostObdiiWorkerRequest(ObdiiWorkerRefreshLogCapturePidsEvent());
    // Sent after the selection has changed, so a window that reads it again sees the new state.
    PostPidInfoChanged();
    AddStatus(results, 0);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::SelectPid(const PVariantList &arguments, PVariantList &results)
{
    if (!HasArguments(arguments, {kKindText}))
        return kTelvarAnswerBadArguments;
    if (VehiclePidSelection *selection = GetCurrentVehiclePidSelection())
        selection->SelectPid(TextArgument(arguments));
    // Both notices follow the change and go out whether or not a vehicle was there to change; the
    // status is 0 either way.
    PostObdiiWorkerRequest(ObdiiWorkerRefreshLogCapturePidsEvent());
    PostPidInfoChanged();
    AddStatus(results, 0);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::DeselectPid(const PVariantList &arguments, PVariantList &results)
{
    if (!HasArguments(arguments, {kKindText}))
        return kTelvarAnswerBadArguments;
    if (VehiclePidSelection *selection = GetCurrentVehiclePidSelection())
        selection->DeselectPid(TextArgument(arguments));
    PostObdiiWorkerRequest(ObdiiWorkerRefreshLogCapturePidsEvent());
    PostPidInfoChanged();
    AddStatus(results, 0);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::GetCaptureState(const PVariantList &arguments,
                                                PVariantList &results)
{
    if (!HasArguments(arguments, {}))
        return kTelvarAnswerBadArguments;
    // Stands when no capture is active, in which case the mode is not looked at.
    uint32_t state = kTelvarCaptureIdle;
    if (IsCaptureActive()) {
        switch (GetCaptureMode()) {
        case kObdiiCaptureRecording:
            state = kTelvarCaptureRecording;
            break;
        case kObdiiCaptureMonitoring:
            state = kTelvarCaptureMonitoring;
            break;
        default:
            // An active capture in a mode the protocol has no number for.
            state = kTelvarCaptureOther;
            break;
        }
    }
    AddStatus(results, 0);
    results.Add(PVariant(uint64_t(state)));
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::SetCaptureState(const PVariantList &arguments,
                                                PVariantList &results)
{
    if (!HasArguments(arguments, {kKindUnsigned}))
        return kTelvarAnswerBadArguments;
    const uint64_t state = arguments.GetAt(0)->GetUInt64();
    if (state == kTelvarCaptureIdle) {
        // Asking for idle while nothing is captured posts no request and still answers 0. This
        // branch comes before the connection check, so a capture can be stopped without an
        // interface.
        if (IsCaptureActive())
            PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
        AddStatus(results, 0);
        return kTelvarAnswerOk;
    }
    // Of the states, 0 can be reported but not requested; 0 and anything above 3 end here.
    if (state != kTelvarCaptureMonitoring && state != kTelvarCaptureRecording) {
        AddStatus(results, kStatusUnsupportedLoggingMode);
        return kTelvarAnswerOk;
    }
    // Checked before the stop below, so a refused request leaves a running capture as it is.
    if (!IsObdiiConnected()) {
        AddStatus(results, kStatusInterfaceNotConnected);
        return kTelvarAnswerOk;
    }
    // The stop is posted ahead of the start, also when the requested mode is the one already
    // running: a capture is replaced, not kept.
    if (IsCaptureActive())
        PostObdiiWorkerRequest(ObdiiWorkerStopLogCaptureEvent());
    const int32_t mode =
        state == kTelvarCaptureRecording ? kObdiiCaptureRecording : kObdiiCaptureMonitoring;
    // The parameters are those selected at this moment; later changes reach the capture through
    // the refresh request of the selection methods.
    PostObdiiWorkerRequest(ObdiiWorkerStartLogCaptureEvent(mode, 1, GetSelectedCapturePids()));
    AddStatus(results, 0);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::StartStreamingPid(const PVariantList &arguments,
                                                  PVariantList &results)
{
    if (!HasArguments(arguments, {kKindText}))
        return kTelvarAnswerBadArguments;
    const PString &uniqueId = TextArgument(arguments);
    // Must come before the insert, as an empty set is what marks the first stream. Starting a
    // second id leaves the count alone: a client with two ids counts once.
    if (m_streaming.GetCount() == 0)
        AddStreamingClient();
    // Starting an id that is already streamed adds nothing, but is logged and answered with 0 like
    // the first time.
    if (!IsStreaming(uniqueId))
        m_streaming.Insert(StreamingKey(uniqueId).c_str(), nullptr);
    LogStreaming(wxGetTranslation(wxS("Telvar client from %s:%u has started streaming %s (%u "
                                      "clients in total are currently streaming).")),
                 GetPeerAddress(), &uniqueId);
    AddStatus(results, 0);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::StopStreamingPid(const PVariantList &arguments,
                                                 PVariantList &results)
{
    if (!HasArguments(arguments, {kKindText}))
        return kTelvarAnswerBadArguments;
    const PString &uniqueId = TextArgument(arguments);
    // Stands when the client was not streaming the id; the set and the count are then left alone.
    uint32_t status = kStatusPidNotFound;
    if (IsStreaming(uniqueId)) {
        m_streaming.Remove(StreamingKey(uniqueId).c_str());
        // Removing the last id counts the client out. With two ids streamed, the first stop leaves
        // the count as it is and the second lowers it.
        if (m_streaming.GetCount() == 0)
            RemoveStreamingClient();
        status = 0;
    }
    LogStreaming(wxGetTranslation(wxS("Telvar client from %s:%u has stopped streaming %s (%u "
                                      "clients in total are currently streaming).")),
                 GetPeerAddress(), &uniqueId);
    AddStatus(results, status);
    return kTelvarAnswerOk;
}

uint32_t TelvarRpcServerObject::StopStreamingAllPids(const PVariantList &arguments,
                                                     PVariantList &results)
{
    if (!HasArguments(arguments, {}))
        return kTelvarAnswerBadArguments;
    // Keeps a client that streams nothing from being counted out again; it still gets status 0.
    if (m_streaming.GetCount() > 0)
        EndStreaming();
    LogStreaming(wxGetTranslation(wxS("Telvar client from %s:%u has stopped streaming all PIDs "
                                      "(%u clients in total are currently streaming).")),
                 GetPeerAddress(), nullptr);
    AddStatus(results, 0);
    return kTelvarAnswerOk;
}
