/*
 * Moves the dyno's specs between a DynoVehicleSpecs and the vehicle's settings. Load takes texts
 * from the database and passes them through ParseTireSize or IsNumberText before a member changes.
 * Store goes the other way, with GetTireSizeText joining the three tire parts into one row. Load
 * clears nothing first, so it expects a fresh object: a value that is not found keeps what the
 * member held.
 */
#include "brevik/tools/dynovehiclespecs.h"

#include <cctype>
#include <string>

#include "fleetdb/fleetdatabase.h"

namespace {

constexpr uint32_t kSettingType = 0;

bool IsNumberText(const std::string &text)
{
    // Eight characters at most keep the whole part at or below 99999999, which fits the 32-bit
    // weight.
    if (text.empty() || text.size() > 8)
        return false;
    size_t dots = 0;
    for (char c : text) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots <= 1 && text != ".";
}

// The digits and dots from `at` on.
std::string TakeNumber(const std::string &text, size_t &at)
{
    const size_t from = at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
        ++at;
    // May be empty or hold several dots, as in "1.2.3"; ParseTireSize leaves that check to
    // IsNumberText.
    return text.substr(from, at - from);
}

} // namespace

bool DynoVehicleSpecs::ParseTireSize(const PString &text)
{
    const std::string tire = text.ToWxString().utf8_string();
    size_t at = 0;
    // Skips a leading service letter: "P205/55ZR16" gives width 205, ratio 55, then "ZR" is passed
    // over and the rim is 16. Text after the rim's number is not looked at.
    while (at < tire.size() && std::isalpha(static_cast<unsigned char>(tire[at])))
        ++at;
    const std::string width = TakeNumber(tire, at);
    if (at >= tire.size() || tire[at] != '/')
        return false;
    ++at;
    const std::string ratio = TakeNumber(tire, at);
    // Between the ratio and the rim: a slash, or a construction letter (R, ZR, B, D) and spaces.
    while (at < tire.size() && (tire[at] == '/' || tire[at] == ' ' || std::isalpha(static_cast<unsigned char>(tire[at]))))
        ++at;
    const std::string rim = TakeNumber(tire, at);
    // The parts stay in locals until all three pass, so a refused text leaves the members as they
    // were.
    if (!IsNumberText(width) || !IsNumberText(ratio) || !IsNumberText(rim))
        return false;
    tireWidth = PString(wxString::FromUTF8(width));
    tireRatio = PString(wxString::FromUTF8(ratio));
    rimDiameter = PString(wxString::FromUTF8(rim));
    return true;
}

PString DynoVehicleSpecs::GetTireSizeText() const
{
    // All three parts or nothing. The construction letter is not kept: "205/55R16" comes back as
    // "205/55/16", which ParseTireSize reads again.
    if (tireWidth.IsEmpty() || tireRatio.IsEmpty() || rimDiameter.IsEmpty())
        return PString();
    return PString(tireWidth.ToWxString() + wxS("/") + tireRatio.ToWxString() + wxS("/") +
                   rimDiameter.ToWxString());
}

bool DynoVehicleSpecs::Load(FleetDatabase &fleet, uint32_t vehicleKey)
{
    // The second tire name is asked for only when the first has no row; a dyno row that does not
    // parse is not replaced by it.
    bool found = false;
    PString value;
    if (fleet.GetVehicleSettingByName(vehicleKey, PString(kTireSizeName), value) == kFleetDbSuccess ||
        fleet.GetVehicleSettingByName(vehicleKey, PString(u"Tire size specification"), value) == kFleetDbSuccess)
        found = ParseTireSize(value) || found;
    if (fleet.GetVehicleSettingByName(vehicleKey, PString(kDriveRatioName), value) == kFleetDbSuccess &&
        IsNumberText(value.ToWxString().utf8_string())) {
        finalDriveRatio = value;
        found = true;
    }
    if (fleet.GetVehicleSetting(vehicleKey, PString(kWeightName), PString(u"lb"), value) == kFleetDbSuccess &&
        IsNumberText(value.ToWxString().utf8_string())) {
        // Drops a fraction: "3450.75" becomes 3450. A row that is no number goes to
        // GetWeightPounds instead.
        weightPounds = static_cast<uint32_t>(std::stoul(value.ToWxString().utf8_string()));
        found = true;
    } else if (fleet.GetWeightPounds(vehicleKey, weightPounds) == kFleetDbSuccess) {
        found = true;
    }
    if (fleet.GetVehicleSettingByName(vehicleKey, PString(kUnitSystemName), value) == kFleetDbSuccess) {
        if (value == PString(u"Metric"))
            unitSystem = kMetric;
        else if (value == PString(u"English"))
            unitSystem = kEnglish;
        found = found || unitSystem != kUnknownUnits;
    }
    return found;
}

bool DynoVehicleSpecs::Store(FleetDatabase &fleet, uint32_t vehicleKey) const
{
    // Each queue call stands left of "&& stored", so a refused row does not keep the later ones
    // from being queued. Unset values queue nothing, and with nothing set the result is true.
    bool stored = true;
    const PString tire = GetTireSizeText();
    if (!tire.IsEmpty())
        stored = fleet.QueueAddVehicleSetting(vehicleKey, PString(kTireSizeName), PString(), tire, kSettingType, true) ==
                     kFleetDbSuccess && stored;
    if (!finalDriveRatio.IsEmpty())
        stored = fleet.QueueAddVehicleSetting(vehicleKey, PString(kDriveRatioName), PString(), finalDriveRatio,
                                         kSettingType, true) == kFleetDbSuccess && stored;
    if (weightPounds > 0)
        stored = fleet.QueueAddVehicleSetting(vehicleKey, PString(kWeightName), PString(u"lb"),
                                         PString(wxString::Format(wxS("%u"), weightPounds)), kSettingType,
                                         true) == kFleetDbSuccess && stored;
    if (unitSystem == kMetric || unitSystem == kEnglish)
        stored = fleet.QueueAddVehicleSetting(vehicleKey, PString(kUnitSystemName), PString(),
                                         PString(unitSystem == kMetric ? u"Metric" : u"English"), kSettingType,
                                         true) == kFleetDbSuccess && stored;
    return stored;
}
