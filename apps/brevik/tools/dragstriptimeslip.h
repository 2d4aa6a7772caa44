#pragma once
// The results of one drag-strip run: the record the page fills while it times a run, shows as a
// time slip and keeps in ".drg" run files, whose element names are the field names. A value whose
// mark the run never passed stays 0.
#include <cstddef>
#include <cstdint>

struct DragStripTimeSlip
{
    int32_t time_slip_time = 0;  // when the run was reset, seconds since 1970 (C library time)
    double reaction_time = 0.0;  // s, third amber to the first moving sample
    double sixty_foot_time = 0.0;
    double zero_to_sixty_time = 0.0;
    double three_thirty_foot_time = 0.0;
    double eighth_mile_time = 0.0;
    double eighth_mile_speed = 0.0;  // mph
    double thousand_foot_time = 0.0;
    double quarter_mile_time = 0.0;
    double quarter_mile_speed = 0.0;  // mph
    double twenty_meter_time = 0.0;
    double zero_to_one_hundred_time = 0.0;
    double one_hundred_meter_time = 0.0;
    double two_hundred_meter_time = 0.0;
    double two_hundred_meter_speed = 0.0;  // km/h
    double three_hundred_meter_time = 0.0;
    double four_hundred_meter_time = 0.0;
    double four_hundred_meter_speed = 0.0;  // km/h
};

// The seventeen values after the time, in record order, with their element names.
struct DragStripValueField
{
    const char16_t *name;
    double DragStripTimeSlip::*member;
};
constexpr size_t kDragStripValueCount = 17;
extern const DragStripValueField kDragStripValueFields[kDragStripValueCount];
