#include "brevik/app/unitformatsettingsaccess.h"

#include <atomic>

#include "brevik/app/globalsettings.h"

namespace
{

std::atomic<UnitFormatSettings *> g_unitFormatSettings{nullptr};

} // namespace

UnitFormatSettings *GetUnitFormatSettings()
{
    return g_unitFormatSettings.load();
}

AppUnitFormatSettings::AppUnitFormatSettings()
{
    g_unitFormatSettings.store(&m_settings);
}

AppUnitFormatSettings::~AppUnitFormatSettings()
{
    // Only this owner's own registration goes; a later owner's stays.
    UnitFormatSettings *expected = &m_settings;
    g_unitFormatSettings.compare_exchange_strong(expected, nullptr);
}

void AppUnitFormatSettings::Restore(GlobalSettings &settings)
{
    m_settings.ReadXml(settings.GetUnitFormatSettingsString());
}

void AppUnitFormatSettings::Store(GlobalSettings &settings)
{
    settings.SetUnitFormatSettingsString(m_settings.WriteXml());
}
