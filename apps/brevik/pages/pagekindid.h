#pragma once
// The stable ids of the kinds of page the main window makes. The pages a user adds keep their id
// as the "tab_type" of configuration files, so those values never change; the fixed pages are
// never saved and their ids only name them. No two kinds share an id.
#include <cstdint>

enum class PageKindId : uint32_t
{
    // Pages a user adds, by their "tab_type".
    kDashboard = 1,
    kMorvex = 2,
    kDataMap = 3,
    // The fixed pages, one object each for the whole run.
    kDiagnosticsStart = 101,
    kPerformanceStart = 102,
    kDashboardsStart = 103,
    kToolsStart = 104,
    kSettingsStart = 105,
    kConsole = 106,
    kConnectionInfo = 107,
    kUnitFormatSettings = 108,
    kVehicleSettings = 109,
    kVehicleInfo = 110,
    kOwnerInfo = 111,
    kDataView = 112,
    kMonitorStatus = 113,
    kTroubleCodes = 114,
    kFreezeFrameData = 115,
    kPidConfig = 116,
    kObdiiTerminal = 117,
    kDyno = 118,
    kDragStrip = 119,
    kOxygenSensors = 120,
    kAlerts = 121,
    kTireManagement = 122,
};
