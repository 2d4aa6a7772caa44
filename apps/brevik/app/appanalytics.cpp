#include "brevik/app/appanalytics.h"

#include "base/core/psysteminfo.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/privatelabel.h"

namespace {

constexpr char16_t kTimesReported[] = u"TimesAnalyticsReported";
constexpr char16_t kExecutionTime[] = u"ExecutionTime";
constexpr char16_t kConnectionTime[] = u"ConnectionTime";
constexpr char16_t kConnects[] = u"ObdiiConnects";
constexpr char16_t kFailedConnects[] = u"FailedObdiiConnects";
constexpr char16_t kInterfaceType[] = u"ObdiiInterfaceType";
constexpr char16_t kInterfaceModel[] = u"ObdiiInterfaceModel";
constexpr char16_t kDiagnosticSystems[] = u"ObdiiDiagnosticSystems";
constexpr char16_t kVehicleKeys[] = u"VehicleObdiiKeys";
constexpr char16_t kCodesRead[] = u"TimesCodesRead";
constexpr char16_t kCodesCleared[] = u"TimesCodesCleared";

uint32_t NonNegative(int32_t value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

} // namespace

AppAnalytics::~AppAnalytics() = default;

AppAnalytics::Environment AppAnalytics::ReadEnvironment()
{
    Environment e;
    e.version = GetVersionText();
    e.buildNumber = GetBuildNumber();
    e.platformType = GetPlatformName();
    e.osVersion = GetOsVersionText();
    e.platformDescription = GetPlatformDescription();
    e.productType = GetWindowsProductName();
    e.screenWidth = NonNegative(GetScreenWidth());
    e.screenHeight = NonNegative(GetScreenHeight());
    e.screenDiagonalInches = GetScreenDiagonalInches();
    e.buildType = GetBuildType();
    e.country = GetCountryCode();
    e.language = GetLanguageCode();
    e.productName = PString(::GetProductName());
    e.uploadUrl = ::GetAnalyticsUploadUrl();
    return e;
}

void AppAnalytics::RecordEnvironment(GlobalSettings &settings)
{
    RecordEnvironment(settings, ReadEnvironment());
}

void AppAnalytics::RecordEnvironment(GlobalSettings &settings, const Environment &e)
{
    // A stored text that does not load leaves an empty store, which the steps below refill.
    LoadFromXml(settings.GetAnalyticsSettingsString());
    SetUploadPath(e.uploadUrl);
    SetInstallationId(settings.GetInstallationId());
    SetProductName(e.productName);

    SetString(u"Version", e.version);
    SetNumber(u"BuildNumber", e.buildNumber);
    SetString(u"PlatformType", e.platformType);
    SetString(u"OSVersion", e.osVersion);
    SetString(u"PlatformDescription", e.platformDescription);
    SetString(u"ProductType", e.productType);
    SetString(u"ScreenSize", PString::Format(u"%ux%u", e.screenWidth, e.screenHeight));
    SetString(u"ScreenDiagonalInches", e.screenDiagonalInches);
    SetString(u"BuildType", e.buildType);
    SetString(u"Country", e.country);
    SetString(u"Language", e.language);

    AddIncrementalCounter(kTimesReported);
    AddTimer(kExecutionTime);
    AddTimer(kConnectionTime);
    for (const char16_t *counter : {kConnects, kFailedConnects, kCodesRead, kCodesCleared})
        SetCounterAtLeast(counter, 0);
}

void AppAnalytics::SaveToSettings(GlobalSettings &settings)
{
    PString text;
    if (SaveToXml(text))
        settings.SetAnalyticsSettingsString(text.GetData());
}

void AppAnalytics::RecordTimes()
{
    RecordTimes(IsObdiiConnected() != 0);
}

void AppAnalytics::RecordTimes(bool connected)
{
    ProcessUpload();
    UpdateTimer(kExecutionTime);
    if (connected && !m_wasConnected)
        RestartTimer(kConnectionTime);
    else if (connected)
        UpdateTimer(kConnectionTime);
    m_wasConnected = connected;
}

void AppAnalytics::CountObdiiConnect()
{
    IncrementCounter(kConnects, 1);
}

void AppAnalytics::CountFailedObdiiConnect()
{
    IncrementCounter(kFailedConnects, 1);
}

void AppAnalytics::SetObdiiInterfaceType(const PString &name)
{
    SetString(kInterfaceType, name);
}

void AppAnalytics::SetObdiiInterfaceModel(const PString &description)
{
    SetString(kInterfaceModel, description);
}

void AppAnalytics::AddDiagnosticSystem(const PString &key)
{
    AddStringToList(kDiagnosticSystems, key);
}

void AppAnalytics::AddVehicleObdiiKey(const PString &key)
{
    if (!key.IsEmpty())
        AddStringToList(kVehicleKeys, key);
}

void AppAnalytics::CountCodesRead()
{
    IncrementCounter(kCodesRead, 1);
}

void AppAnalytics::CountCodesCleared()
{
    IncrementCounter(kCodesCleared, 1);
}
