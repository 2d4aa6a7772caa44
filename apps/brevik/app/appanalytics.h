#pragma once
// The application's usage-statistics record, owned by the application object. For now it only
// keeps the record and stores it in the settings at exit; the counting helpers come with the
// windows that count.
#include "base/net/panalytics.h"

class GlobalSettings;

class AppAnalytics : public PAnalytics
{
public:
    AppAnalytics() = default;
    // Serialises the record into the setting "Analytics"/SettingsString.
    void SaveToSettings(GlobalSettings &settings);
};
