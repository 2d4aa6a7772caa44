/*
 * Defines the one table that ties each value of a run to its element name, shared by the run
 * file's reader and writer and by the test for an empty slip.
 */
#include "brevik/tools/dragstriptimeslip.h"

// The names are the file format: renaming one makes that value read 0 from files saved before. The
// array length is fixed, so a row left out would still compile and leave a last entry with null
// pointers, which the loops over the table would then use.
const DragStripValueField kDragStripValueFields[kDragStripValueCount] = {
    {u"reaction_time", &DragStripTimeSlip::reaction_time},
    {u"sixty_foot_time", &DragStripTimeSlip::sixty_foot_time},
    {u"zero_to_sixty_time", &DragStripTimeSlip::zero_to_sixty_time},
    {u"three_thirty_foot_time", &DragStripTimeSlip::three_thirty_foot_time},
    {u"eighth_mile_time", &DragStripTimeSlip::eighth_mile_time},
    {u"eighth_mile_speed", &DragStripTimeSlip::eighth_mile_speed},
    {u"thousand_foot_time", &DragStripTimeSlip::thousand_foot_time},
    {u"quarter_mile_time", &DragStripTimeSlip::quarter_mile_time},
    {u"quarter_mile_speed", &DragStripTimeSlip::quarter_mile_speed},
    {u"twenty_meter_time", &DragStripTimeSlip::twenty_meter_time},
    {u"zero_to_one_hundred_time", &DragStripTimeSlip::zero_to_one_hundred_time},
    {u"one_hundred_meter_time", &DragStripTimeSlip::one_hundred_meter_time},
    {u"two_hundred_meter_time", &DragStripTimeSlip::two_hundred_meter_time},
    {u"two_hundred_meter_speed", &DragStripTimeSlip::two_hundred_meter_speed},
    {u"three_hundred_meter_time", &DragStripTimeSlip::three_hundred_meter_time},
    {u"four_hundred_meter_time", &DragStripTimeSlip::four_hundred_meter_time},
    {u"four_hundred_meter_speed", &DragStripTimeSlip::four_hundred_meter_speed},
};
