#include "brevik/app/appanalytics.h"

#include "brevik/app/globalsettings.h"

void AppAnalytics::SaveToSettings(GlobalSettings &settings)
{
    PString text;
    if (SaveToXml(text))
        settings.SetAnalyticsSettingsString(text.GetData());
}
