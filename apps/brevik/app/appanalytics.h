#pragma once
// The application's usage-statistics record over the statistics store: what the program records
// about its environment at start-up, its run and connection times, and the connection and
// trouble-code counters that the worker's handlers count. It continues from the text kept in the
// settings and is written back there at exit. Uploads go only to the configured address (none by
// default). The store's own lock guards every operation, so any thread may count.
#include <functional>

#include "base/net/panalytics.h"

class GlobalSettings;

class AppAnalytics : public PAnalytics
{
public:
    AppAnalytics() = default;
    ~AppAnalytics() override;

    // The environment the record describes; the defaults read the running system.
    struct Environment {
        PString version;
        uint32_t buildNumber = 0;
        PString platformType;
        PString osVersion;
        PString platformDescription;
        PString productType;
        uint32_t screenWidth = 0;
        uint32_t screenHeight = 0;
        PString screenDiagonalInches;
        PString buildType;
        PString country;
        PString language;
        PString productName;
        PString uploadUrl;
    };
    static Environment ReadEnvironment();

    // Once at the main window's start-up: continues from the settings' stored text, then records
    // the environment, the upload address and the ids, and starts the two timers.
    void RecordEnvironment(GlobalSettings &settings, const Environment &environment);
    void RecordEnvironment(GlobalSettings &settings);
    // At exit, before the settings file is written.
    void SaveToSettings(GlobalSettings &settings);
    // On every idle pass of the GUI thread: runs the upload and advances the run time, and the
    // connection time while connected (a gap of more than 30 seconds adds nothing).
    void RecordTimes(bool connected);
    void RecordTimes();

    void CountObdiiConnect();
    void CountFailedObdiiConnect();
    void SetObdiiInterfaceType(const PString &name);
    void SetObdiiInterfaceModel(const PString &description);
    void AddDiagnosticSystem(const PString &key);
    // An empty key adds nothing.
    void AddVehicleObdiiKey(const PString &key);
    void CountCodesRead();
    void CountCodesCleared();

private:
    // Whether the last RecordTimes saw a connection: a new one starts the connection timer.
    bool m_wasConnected = false;
};
