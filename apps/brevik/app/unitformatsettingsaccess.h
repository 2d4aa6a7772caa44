#pragma once
// The program's one UnitFormatSettings object, reached through GetUnitFormatSettings from any
// thread: the worker answers the scripts' unit-format queries from it, the dashboards read it and
// the settings page edits it. Its owner (the main window, through AppUnitFormatSettings) restores
// it from the global settings at start-up and stores it there when it closes.
#include "pwidgets/unitformat/unitformatsettings.h"

class GlobalSettings;

// The settings of the living owner; null while there is none.
UnitFormatSettings *GetUnitFormatSettings();

// Owns the settings and makes them the ones GetUnitFormatSettings gives for its lifetime. Create
// it before the worker starts and destroy it only after the worker has been joined: the worker
// reads the settings without asking whether they still exist.
class AppUnitFormatSettings
{
public:
    AppUnitFormatSettings();
    ~AppUnitFormatSettings();
    AppUnitFormatSettings(const AppUnitFormatSettings &) = delete;
    AppUnitFormatSettings &operator=(const AppUnitFormatSettings &) = delete;

    UnitFormatSettings &Get() { return m_settings; }
    // Start-up: reads the stored text ("UnitFormat"/"SettingsString"; empty when never stored).
    void Restore(GlobalSettings &settings);
    // Close: stores the settings' text there; the caller saves the settings file.
    void Store(GlobalSettings &settings);

private:
    UnitFormatSettings m_settings;
};
