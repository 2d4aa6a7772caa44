// The drag-strip page's run timing: the tree stepped by the page's timer, the speed samples taken
// from the drag-strip capture, the distance integrated between consecutive samples and the marks
// of the time slip taken at the first sample at or past each.
#include <algorithm>
#include <cstring>
#include <ctime>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/core/pdatetime.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/obd2thread.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"

namespace {

constexpr double kMsToSeconds = 0.001;
constexpr double kFeetPerSecondPerMph = 1.4666666666666666;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kKmhPerMph = 1.609344;

enum Mark : size_t
{
    kReaction,
    kSixtyFoot,
    kZeroToSixty,
    kThreeThirtyFoot,
    kEighthMileTime,
    kEighthMileSpeed,
    kThousandFoot,
    kQuarterMileTime,
    kQuarterMileSpeed,
    kTwentyMeter,
    kZeroToOneHundred,
    kOneHundredMeter,
    kTwoHundredMeterTime,
    kTwoHundredMeterSpeed,
    kThreeHundredMeter,
    kFourHundredMeterTime,
    kFourHundredMeterSpeed,
};

// Stamps are unsigned milliseconds since the capture started. A difference is read as signed:
// a sample stamped just before a stage time that was read at a later tick gives a small negative
// time, not one of 49 days.
double SecondsBetween(uint32_t later, uint32_t earlier)
{
    return static_cast<int32_t>(later - earlier) * kMsToSeconds;
}

int64_t Bits(double value)
{
    int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

bool DragStripFrame::IsRunTiming() const
{
    // Timed from the start until the quarter mile, while the drag-strip capture runs.
    return m_StartTime != 0 && GetCaptureMode() == kObdiiCaptureDragStripRun && !m_MarkReached[kQuarterMileSpeed];
}

void DragStripFrame::StatusFigures(double &elapsedMs, double &speedMph, double &feet) const
{
    elapsedMs = speedMph = feet = 0.0;
    if (m_ShowSlipResult) {
        // A finished or loaded run: the slip's own figures at its finish, the 400 m in metric.
        if (IsMetric() && m_TimeSlip.four_hundred_meter_time > 0.0) {
            elapsedMs = m_TimeSlip.four_hundred_meter_time * 1000.0;
            speedMph = m_TimeSlip.four_hundred_meter_speed / kKmhPerMph;
            feet = 400.0 / kMetresPerFoot;
        } else if (m_TimeSlip.quarter_mile_time > 0.0) {
            elapsedMs = m_TimeSlip.quarter_mile_time * 1000.0;
            speedMph = m_TimeSlip.quarter_mile_speed;
            feet = kQuarterMileFeet;
        }
        return;
    }
    if (m_StartTime == 0)
        return;
    speedMph = m_CurrentSample.m_englishValue;
    feet = m_DistanceTravelledInFeet;
    // The clock runs while the run is timed; a run that stopped keeps the time of its last sample
    // (the capture clock starts again at 0 once the capture ends).
    const uint32_t now = IsRunTiming() ? ClockNow() : m_CurrentSample.m_timestamp;
    elapsedMs = std::max(0.0, static_cast<double>(static_cast<int32_t>(now - m_StartTime)));
}

void DragStripFrame::SetTimeSlip(const DragStripTimeSlip &slip)
{
    m_TimeSlip = slip;
    // Loaded while a run counts down or is timed, the slip waits for the run to replace it.
    if (GetCaptureMode() != kObdiiCaptureDragStripRun)
        m_ShowSlipResult = true;
    UpdateStatus();
}

void DragStripFrame::ResetRun()
{
    m_TimeSlip = DragStripTimeSlip();
    m_TimeSlip.time_slip_time = static_cast<int32_t>(std::time(nullptr));
    m_FirstAmberTime = m_SecondAmberTime = m_ThirdAmberTime = m_StartTime = 0;
    for (ObdiiPidValue *sample : {&m_PreviousSample, &m_CurrentSample}) {
        sample->m_englishValue = 0.0;
        sample->m_metricValue = 0.0;
        sample->m_timestamp = 0;
    }
    m_DistanceTravelledInFeet = 0.0;
    m_MarkReached.fill(false);
    m_ShowSlipResult = false;
}

void DragStripFrame::OnTimer(wxTimerEvent &)
{
    if (GetCaptureMode() != kObdiiCaptureDragStripRun)
        return;
    int stage = m_RenderPanel->GetStage();
    if (stage < DragStripRenderPanel::kStageGreen) {
        ++stage;
        uint32_t *stamped[] = {&m_FirstAmberTime, &m_SecondAmberTime, &m_ThirdAmberTime, &m_StartTime};
        if (stage >= 1)
            *stamped[stage - 1] = ClockNow();
        m_RenderPanel->SetStage(stage);
    }
    UpdateStatus();
}

void DragStripFrame::OnLogFramePidCaptured(const ObdiiPidValue &value)
{
    if (GetCaptureMode() != kObdiiCaptureDragStripRun || value.m_timestamp == 0 ||
        value.m_uniqueId.CompareNoCase(u"SAE.VSS") != 0)
        return;
    int stage = m_RenderPanel->GetStage();
    // Moving while an amber is lit: an early start, timed from this sample, with the red light.
    if (m_StartTime == 0 && value.m_metricValue > 0.0 && stage >= 1 && stage <= 3) {
        uint32_t *later[] = {&m_SecondAmberTime, &m_ThirdAmberTime, &m_StartTime};
        for (int next = stage; next <= 3; ++next)
            *later[next - 1] = value.m_timestamp;
        stage = DragStripRenderPanel::kStageGreen;
        m_RenderPanel->SetStage(stage);
        m_RenderPanel->SetRedLight(true);
    }
    // The run is timed from the last sample at rest after the green light.
    if (stage == DragStripRenderPanel::kStageGreen && m_DistanceTravelledInFeet == 0.0 &&
        value.m_englishValue == 0.0)
        m_StartTime = value.m_timestamp;
    m_PreviousSample = m_CurrentSample;
    m_CurrentSample = value;
    if (m_StartTime != 0)
        UpdateRun();
}

double DragStripFrame::CalcFeetTravelledBetweenDataPoints()
{
    const double t1 = m_PreviousSample.m_timestamp * kMsToSeconds;
    const double t2 = m_CurrentSample.m_timestamp * kMsToSeconds;
    const double elapsed = t2 - t1;
    if (Int64DiffWithin(Bits(elapsed), Bits(0.0), 2))
        return 0.0;
    const double speedOneMph = m_PreviousSample.m_englishValue;
    const double speedTwoMph = m_CurrentSample.m_englishValue;
    const double s1 = speedOneMph * kFeetPerSecondPerMph;
    const double s2 = speedTwoMph * kFeetPerSecondPerMph;
    const double accelerationMph = (speedTwoMph - speedOneMph) / elapsed;
    const double acceleration = accelerationMph * kFeetPerSecondPerMph;
    const double feet = elapsed * elapsed * acceleration * 0.5 + elapsed * s1;
    LogDebug(u"CalcFeetTravelledBetweenDataPoints() m_DistanceTravelledInFeet = %g SpeedOneMph: %g "
             u"SpeedTwoMph: %g SpeedOneFeetPerSecond: %g SpeedTwoFeetPerSecond: %g "
             u"AverageSpeedFeetPerSecond: %g TimeOneInSeconds: %g TimeTwoInSeconds: %g "
             u"ElapsedTime: %g AccelerationMphPerSecond: %g AccelerationFeetPerSecPerSec: %g "
             u"FeetTravelled: %g",
             m_DistanceTravelledInFeet, speedOneMph, speedTwoMph, s1, s2, (s1 + s2) / 2, t1, t2,
             elapsed, accelerationMph, acceleration, feet);
    return feet;
}

bool DragStripFrame::TakeMarks()
{
    const double feet = m_DistanceTravelledInFeet;
    const double metres = feet * kMetresPerFoot;
    const double mph = m_CurrentSample.m_englishValue;
    const double kmh = m_CurrentSample.m_metricValue;
    const uint32_t t = m_CurrentSample.m_timestamp;
    const double elapsed = SecondsBetween(t, m_StartTime);
    struct Rule
    {
        bool reached;
        double value;
        double DragStripTimeSlip::*field;
    };
    const Rule rules[kMarkCount] = {
        {mph > 0.0, SecondsBetween(t, m_ThirdAmberTime), &DragStripTimeSlip::reaction_time},
        {feet >= 60.0, elapsed, &DragStripTimeSlip::sixty_foot_time},
        {mph >= 60.0, elapsed, &DragStripTimeSlip::zero_to_sixty_time},
        {feet >= 330.0, elapsed, &DragStripTimeSlip::three_thirty_foot_time},
        {feet >= 660.0, elapsed, &DragStripTimeSlip::eighth_mile_time},
        {feet >= 660.0, mph, &DragStripTimeSlip::eighth_mile_speed},
        {feet >= 1000.0, elapsed, &DragStripTimeSlip::thousand_foot_time},
        {feet >= 1320.0, elapsed, &DragStripTimeSlip::quarter_mile_time},
        {feet >= 1320.0, mph, &DragStripTimeSlip::quarter_mile_speed},
        {metres >= 20.0, elapsed, &DragStripTimeSlip::twenty_meter_time},
        {kmh >= 100.0, elapsed, &DragStripTimeSlip::zero_to_one_hundred_time},
        {metres >= 100.0, elapsed, &DragStripTimeSlip::one_hundred_meter_time},
        {metres >= 200.0, elapsed, &DragStripTimeSlip::two_hundred_meter_time},
        {metres >= 200.0, kmh, &DragStripTimeSlip::two_hundred_meter_speed},
        {metres >= 300.0, elapsed, &DragStripTimeSlip::three_hundred_meter_time},
        {metres >= 400.0, elapsed, &DragStripTimeSlip::four_hundred_meter_time},
        {metres >= 400.0, kmh, &DragStripTimeSlip::four_hundred_meter_speed},
    };
    bool anySet = false;
    for (size_t mark = 0; mark < kMarkCount; ++mark) {
        if (m_MarkReached[mark] || !rules[mark].reached)
            continue;
        m_TimeSlip.*rules[mark].field = rules[mark].value;
        m_MarkReached[mark] = true;
        anySet = true;
        if (mark == kQuarterMileSpeed) {
            // The quarter mile ends the run before the metric marks are looked at.
            wxCommandEvent stop;
            OnStopRun(stop);
        }
    }
    return anySet;
}

void DragStripFrame::UpdateRun()
{
    m_DistanceTravelledInFeet += CalcFeetTravelledBetweenDataPoints();
    const bool finishedBefore = m_MarkReached[kQuarterMileSpeed];
    const bool anySet = TakeMarks();
    UpdateStatus();
    if (anySet)
        RefreshTimeSlip();
    if (!finishedBefore && m_MarkReached[kQuarterMileSpeed]) {
        // The status line ends on the slip's time, not on the clock of a capture that stops.
        m_ShowSlipResult = true;
        UpdateStatus();
        CallAfter(&DragStripFrame::ShowFinished);
    }
}

void DragStripFrame::ShowFinished()
{
    wxMessageDialog box(this,
                        wxString::Format(_("Drag strip run finished!\n\nYour time was %.3f sec @ %.3f mph!"),
                                         m_TimeSlip.quarter_mile_time, m_TimeSlip.quarter_mile_speed),
                        _("Done"), wxOK | wxICON_INFORMATION | wxCENTRE);
    box.ShowModal();
}
