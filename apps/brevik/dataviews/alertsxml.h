#pragma once
// The alerts as the configuration stores them, apart from any window: each alert's settings,
// its sound bytes and its conditions, and the element "alerts_list" they are read from and
// written to. The alerts page fills its tree from these records and builds them back from it.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/pstring.h"

class TiXmlElement;

// Condition operators, in the order of the page's choice list (the stored code is the index).
enum AlertOperator : int32_t
{
    kAlertEqual = 0,
    kAlertNotEqual = 1,
    kAlertGreater = 2,
    kAlertLess = 3,
    kAlertGreaterOrEqual = 4,
    kAlertLessOrEqual = 5,
    kAlertOperatorCount = 6,
};

struct AlertSettings
{
    PString name;
    bool playSound = false;
    bool loopSound = true;
    PString soundFileName;
    bool addBookmark = false;
    // The whole sound file as it was loaded; what the configuration stores, not the path.
    std::vector<uint8_t> soundData;
};

struct ConditionSettings
{
    PString pid = u"SAE.RPM";
    bool metric = true;
    int32_t op = kAlertEqual;
    PString value = u"0";
};

struct StoredAlert
{
    AlertSettings alert;
    std::vector<ConditionSettings> conditions;
};

// The alerts under the configuration's "alerts_data" element (null: none). Every child of
// "alerts_list" is an alert whatever its name; only its children named "condition" are
// conditions. A missing flag reads as "no" (loop sound too), an operator outside the six codes
// as "equal", and sound bytes larger than a playable sound or a blob that does not decode as
// none. Nothing here opens a file.
std::vector<StoredAlert> ReadAlertsList(TiXmlElement *alertsData);

// A new, unattached "alerts_list" element holding the alerts in order.
std::unique_ptr<TiXmlElement> WriteAlertsList(const std::vector<StoredAlert> &alerts);
