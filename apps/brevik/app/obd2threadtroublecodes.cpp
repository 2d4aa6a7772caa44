/*
 * Reads, clears and explains diagnostic trouble codes through the OBD-II core and posts each
 * outcome to the main frame. A scan makes three reads that share one list inside the core, so
 * ReadTroubleCodes copies every list into the result event through CollectTroubleCodes before it
 * starts the next read. GetMiscDtcInfo gathers related values, such as the warning lamp's state
 * and distances, and fills in just those whose scan succeeded. Without a core the methods return
 * and post nothing.
 */
#include "brevik/app/obd2thread.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <wx/intl.h>

#include "base/text/pstringconv.h"
#include "brevik/app/appanalytics.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiievents.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/app/torvaneapp.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(WideToWxString(text)));
}

// Queues a clone of the event for the frame and returns at once; with no main frame the event is
// lost.
void PostToMainFrame(const wxEvent &event)
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(event);
}

// The arguments are fixed as code, then text, so a translated format must keep its %u before its
// %s.
void LogFailure(const char16_t *format, uint32_t code)
{
    LogError(Translate(format).GetData(), code, Obd2Thread::GetErrorText(code).GetData());
}

// Does nothing when there is no analytics object.
void CountUsage(const char16_t *counter)
{
    if (AppAnalytics *analytics = GetAppAnalytics())
        analytics->IncrementCounter(PString(counter), 1);
}

// A metric number as the counters keep it: truncated toward zero, its low 32 bits. A number that
// is not finite or does not fit 64 bits reads 0 rather than an undefined conversion.
int32_t TruncatedLow32(double number)
{
    // The limit lies just below 2^63, about 9.22e18, so the cast to int64_t below is always
    // defined.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    // Going through 64 bits and then unsigned types makes the cut wrap instead of overflow: 1521.9
    // gives 1521, -1.9 gives -1, and 4294967301 (2^32 + 5) gives 5.
    const auto whole = static_cast<int64_t>(std::trunc(number));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// A distance as the vehicle's settings show the parameter: its English or metric value with
// those units ("1521 km", "945 miles").
PString DistanceText(ObdiiInternalAPI &api, const char16_t *uniqueId, const ObdiiPidValue &value)
{
    // Zeroed so that UnitSystem and the unit texts have defined values even if the core does not
    // fill the record.
    ObdiiPidInfoRecord info;
    std::memset(&info, 0, sizeof info);
    const bool known = api.GetParameterInfo(PString(uniqueId), info) == kStatusSuccess;
    // A parameter the core does not know falls back to the metric value, and the text then has no
    // units.
    const bool english = known && info.UnitSystem != 0;
    PString text = FormatNumber(value, english, known ? &info : nullptr);
    const char16_t *units = english ? info.EnglishUnits : info.MetricUnits;
    if (known && units[0] != 0)
        text.Append(u" ").Append(PString(units));
    return text;
}

} // namespace

// Posts the result even if reads failed; the event then carries their status codes beside the
// codes that were found.
void Obd2Thread::ScanTroubleCodes()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Scanning Diagnostic Trouble Codes..."), false);
    ObdiiScanTroubleCodesEvent result;
    ReadTroubleCodes(result);
    PostToMainFrame(result);
}

// Fills the caller's event and posts nothing itself. The reads are independent: one that fails is
// logged and recorded with its status, and the next still runs.
void Obd2Thread::ReadTroubleCodes(ObdiiScanTroubleCodesEvent &result)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    struct Read {
        ObdiiStatus (ObdiiInternalAPI::*read)();
        const char16_t *failure;
        const char16_t *found;
        uint32_t list;
    };
    // One row per read: the core method to call, its two messages and the list that receives the
    // codes.
    static const Read kReads[] = {
        {&ObdiiInternalAPI::ReadTroubleCodes,
         u"Failed to read stored diagnostic trouble codes! Error %u: %s",
         u"Found %u stored trouble codes.\n", kStoredCodeList},
        {&ObdiiInternalAPI::ReadPendingTroubleCodes,
         u"Failed to read pending diagnostic trouble codes! Error %u: %s",
         u"Found %u pending trouble codes.\n", kPendingCodeList},
        {&ObdiiInternalAPI::ReadPermanentTroubleCodes,
         u"Failed to read permanent diagnostic trouble codes! Error %u: %s",
         u"Found %u permanent trouble codes.\n", kPermanentCodeList},
    };
    // Every read replaces the core's one list, so each is collected before the next read.
    for (const Read &step : kReads) {
        const uint32_t rc = (api->*step.read)();
        if (rc != kStatusSuccess) {
            LogFailure(step.failure, rc);
            result.SetReadStatus(step.list, rc);
            // Skips the collecting, which would otherwise file whatever the core's list holds at
            // that moment under this kind.
            continue;
        }
        // Tied to the stored codes, so a full scan counts as one use and not as three.
        if (step.list == kStoredCodeList)
            CountUsage(u"TimesCodesRead");
        LogInfo(Translate(step.found).GetData(), api->GetTroubleCodeCount());
        CollectTroubleCodes(result, step.list);
    }
}

// Copies the core's current list, so it must run right after the read it belongs to. The lists
// argument is a bit mask: kStoredCodeList | kPendingCodeList would add every entry to both.
void Obd2Thread::CollectTroubleCodes(ObdiiScanTroubleCodesEvent &result, uint32_t lists)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    for (uint32_t index = 0; index < api->GetTroubleCodeCount(); ++index) {
        DtcListEntry entry;
        api->GetTroubleCode(index, entry.m_code, entry.m_description, entry.m_status,
                            entry.m_ecuAddress);
        if (lists & kStoredCodeList)
            result.AddStoredCode(entry);
        if (lists & kPendingCodeList)
            result.AddPendingCode(entry);
        if (lists & kPermanentCodeList)
            result.AddPermanentCode(entry);
    }
}

// Posts an answer for success and failure alike. The codes are not read again here, so a fresh
// list takes a new scan.
void Obd2Thread::ClearTroubleCodes()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Clearing Diagnostic Trouble Codes..."), false);
    const uint32_t rc = api->ClearTroubleCodes();
    if (rc != kStatusSuccess)
        LogFailure(u"Failed to clear diagnostic trouble codes! Error %u: %s", rc);
    else
        CountUsage(u"TimesCodesCleared");
    PostToMainFrame(ObdiiClearTroubleCodesEvent(rc == kStatusSuccess));
}

// A value whose scan fails is not set in the event, so one unsupported parameter does not hold
// back the others.
void Obd2Thread::GetMiscDtcInfo()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Retrieving Misc Diagnostic Trouble Code Info..."), false);
    ObdiiGetMiscDtcInfoEvent result;
    // Shared by all the scans below, and the lambda writes to it by reference. Each result must be
    // taken out before the next scan overwrites it.
    ObdiiPidValue value;
    auto scan = [&](const char16_t *uniqueId) {
        return api->ScanPidByUniqueId(PString(uniqueId), value, false, 0) == kStatusSuccess;
    };
    // Find returns a position, so a text that starts with "On" gives 0 and still counts as a hit;
    // "Off" does not contain it.
    if (scan(u"SAE.MIL"))
        result.SetMilOn(value.m_metricText.Find(u"On") >= 0);
    // The code that froze a frame is in the first freeze frame (Mode $02 PID $02); Mode $01
    // has no such parameter.
    if (api->ScanPidByUniqueId(PString(u"SAE.DTCFRZF"), value, true, 0) == kStatusSuccess &&
        value.m_metricText != PString(u"None"))
        result.SetFreezeFrameDtc(value.m_metricText);
    if (scan(u"SAE.MIL_DIST")) {
        // The number always comes from the metric value, while the text follows the parameter's
        // unit setting: 1521 can stand beside "945 miles".
        result.SetMilDistance(TruncatedLow32(value.m_metricValue));
        result.SetMilDistanceText(DistanceText(*api, u"SAE.MIL_DIST", value));
    }
    if (scan(u"SAE.WARM_UPS"))
        result.SetWarmUpsSinceCleared(TruncatedLow32(value.m_metricValue));
    if (scan(u"SAE.CLR_DIST")) {
        result.SetDistanceSinceCleared(TruncatedLow32(value.m_metricValue));
        result.SetDistanceSinceClearedText(DistanceText(*api, u"SAE.CLR_DIST", value));
    }
    if (scan(u"SAE.MIL_TIME"))
        result.SetMilTime(TruncatedLow32(value.m_metricValue));
    if (scan(u"SAE.CLR_TIME"))
        result.SetTimeSinceCleared(TruncatedLow32(value.m_metricValue));
    PostToMainFrame(result);
}

// The lookup's result is an HTML text for the requested code and manufacturers.
void Obd2Thread::LookupDtcDescription(const ObdiiWorkerLookupDtcDescriptionEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    // The translated text serves as the format, so it has to keep its single %s for the code.
    const PString text = PString::Format(
        Translate(u"Looking up OBD-II Trouble Code (%s) Description...").GetData(),
        request.GetCode().GetData());
    StatusDialogContext scope(text, false);
    const char16_t *rows =
        api->LookupTroubleCodeDescriptionsHtml(request.GetCode(), request.GetManufacturers());
    // A null result becomes an empty text, so the main frame gets its answer in either case.
    PostToMainFrame(ObdiiLookupDtcDescriptionEvent(PString(rows ? rows : u"")));
}
