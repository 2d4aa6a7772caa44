#pragma once
// The dyno's specs of one vehicle (tire size, the drive ratio of the pull gear, the weight with the
// driver) kept as rows of the vehicle's settings in the fleet database, so that the next start
// fills the page with what was used last. A vehicle without its own dyno rows offers its "Tire
// size specification" and "Curb weight" instead.
#include <cstdint>

#include "base/text/pstring.h"

class FleetDatabase;

struct DynoVehicleSpecs {
    // The tire as the page's three fields hold it: width (mm), aspect ratio (%), rim (in.).
    PString tireWidth;
    PString tireRatio;
    PString rimDiameter;
    PString finalDriveRatio;
    // A whole number of pounds; 0 when unknown.
    uint32_t weightPounds = 0;
    // The page's unit system: kEnglish, kMetric, or kUnknownUnits when never chosen.
    static constexpr int kUnknownUnits = -1;
    static constexpr int kEnglish = 0;
    static constexpr int kMetric = 1;
    int unitSystem = kUnknownUnits;

    static constexpr const char16_t *kTireSizeName = u"Dyno tire size";
    static constexpr const char16_t *kDriveRatioName = u"Dyno drive ratio";
    static constexpr const char16_t *kWeightName = u"Dyno weight";
    static constexpr const char16_t *kUnitSystemName = u"Dyno unit system";

    // What the vehicle's settings hold; a value without a row stays empty (0 for the weight).
    // False when the vehicle has none of them.
    bool Load(FleetDatabase &fleet, uint32_t vehicleKey);
    // Queues the rows of the values that are set for the fleet database's writer thread (a pull
    // starts without waiting on the disk); false when one was refused at once. A write that
    // fails later is logged by the database, as any failed write is.
    bool Store(FleetDatabase &fleet, uint32_t vehicleKey) const;

    // "205/55/16", "205/55R16", "205/55 R16" or "P205/55ZR16" into the three parts; false (and
    // nothing changed) for anything else.
    bool ParseTireSize(const PString &text);
    PString GetTireSizeText() const;
};
