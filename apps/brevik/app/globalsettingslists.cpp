// The lists the settings file keeps beside its plain keys: the user's PID scripts with the
// examples added at first load, the recent vector dashboards, the plug-in paths and the
// plug-ins' own settings.
#include "brevik/app/globalsettings.h"

#include "base/core/pscopedlock.h"
#include "base/xml/pxml.h"

namespace
{

// Walks and edits the settings document itself for the PID scripts, which are nested elements,
// while dashboards, plug-in paths and plug-in settings go through the store's section-and-key
// calls with numbered or composed keys. A script is written by AddPidScript and read back by
// GetPidScript through the same child names, its numbers passing through NumberText and
// ParseNumber. Operations that take several steps hold the store's lock throughout and call one
// another while holding it, so that lock has to be recursive. The changes are made in the loaded
// document; nothing here writes the file.
const char16_t kPidScriptSection[] = u"PidScript";
const char16_t kPidScriptList[] = u"PidScriptList";
// These strings are element names in existing settings files; after a rename the entries stored
// under the old name would no longer be found.
const char16_t kPidScriptListItem[] = u"PidScriptListItem";
const char16_t kMorvex[] = u"Morvex";
const char16_t kPlugin[] = u"ObdiiPlugin";
const char16_t kPluginSettings[] = u"ObdiiPluginSettings";
// The keys run from 0 to 9. With a smaller count, the higher keys already in a file would stay
// there unread.
const uint32_t kRecentDashboardCount = 10;

// Goes into the Manufacturer field of each example. Since examples are added once, a change here
// does not reach files that already hold them.
const char16_t kExampleManufacturer[] = u"Corvalen";

// Numbers are kept as the decimal text of their 32-bit pattern and read back through a 64-bit
// value of which the low 32 bits count, so negative numbers survive either way of writing them.
PString NumberText(int32_t value)
{
    // The cast keeps the bit pattern, so -1 is written as 4294967295 and 3 as 3.
    return PString::Format(u"%u", static_cast<uint32_t>(value));
}

// Never fails: empty text or text without leading digits gives 0, and reading stops at the first
// character that is not a digit, so "12 ms" gives 12.
int32_t ParseNumber(const PString &text)
{
    const char16_t *p = text.GetData();
    while (*p == u' ' || *p == u'\t' || *p == u'\r' || *p == u'\n')
        ++p;
    bool negative = false;
    // Steps over the sign whichever it is, but only a minus sets the flag.
    if (*p == u'-' || *p == u'+')
        negative = *p++ == u'-';
    uint64_t value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        value = value * 10u + static_cast<uint64_t>(*p - u'0');
    // Unsigned negation wraps by definition: for "-1" the value becomes 2^64 - 1, whose low 32
    // bits are all ones.
    if (negative)
        value = 0u - value;
    // Both "-1" and "4294967295" arrive here with the low bits 0xFFFFFFFF and come out as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Number 0 is the most recent dashboard and 9 the oldest, so an entry's age is held by its key
// alone.
PString RecentDashboardKey(uint32_t number)
{
    return PString::Format(u"recent_dashboard%u", number);
}

// Indexes start at 0; with a PluginCount of 2 the keys in use are PluginPath0 and PluginPath1.
PString PluginPathKey(uint32_t index)
{
    return PString::Format(u"PluginPath%u", index);
}

// Explicit ranges keep the answer independent of the locale, so the same plug-in name gives the
// same key on any system.
bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Characters an element name may hold at its start and further on; other characters above
// ASCII are name characters for XML and stay as they are.
bool IsNameStart(char16_t c)
{
    return IsAsciiLetter(c) || c == u'_' || c >= 0x80;
}

// Digits, hyphen and dot are accepted only after the first character. A colon is accepted nowhere,
// since XML namespaces read it as the end of a prefix.
bool IsNameChar(char16_t c)
{
    return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// The paired arguments have the same type, English first and metric second, so the compiler will
// not notice a swap. Priority and execution order are 1 for all examples.
PidScriptListItem MakeExample(const char16_t *uniqueId, const char16_t *name,
                              const char16_t *category, const char16_t *englishUnits,
                              const char16_t *metricUnits, int32_t englishPrecision,
                              int32_t metricPrecision, const char16_t *script)
{
    PidScriptListItem item;
    item.UniqueId = uniqueId;
    item.Name = name;
    item.Category = category;
    item.Manufacturer = kExampleManufacturer;
    item.EnglishUnits = englishUnits;
    item.MetricUnits = metricUnits;
    item.Priority = 1;
    item.EnglishPrecision = englishPrecision;
    item.MetricPrecision = metricPrecision;
    item.ExecutionOrder = 1;
    item.PidScript = script;
    return item;
}

// The fuel-flow calculation the first two examples share, after their required parameters.
const char16_t kFuelFlowBody[] =
    u"}\n"
    u"\n"
    u"var AirFuelRatio = 14.64; // For gasoline vehicles\n"
    u"var FuelDensityGramsPerLiter = 720; // For gasoline vehicles\n"
    u"\n"
    u"var CommandedEquivalenceRatio = Obdii.GetPidValueEnglish(\"SAE.LAMBDA\");\n"
    u"\n"
    u"if (CommandedEquivalenceRatio != null)\n"
    u"{\n"
    u"\tAirFuelRatio *= CommandedEquivalenceRatio;\n"
    u"}\n"
    u"\n"
    u"var FuelFlowGramsPerSecond = Obdii.GetPidValueMetric(\"SAE.MAF\") / AirFuelRatio;\n"
    u"var FuelFlowLitersPerSecond = FuelFlowGramsPerSecond / FuelDensityGramsPerLiter;\n"
    u"var FuelFlowGallonsPerSecond = FuelFlowLitersPerSecond * 0.26417;\n";

// Leaves GetRequiredPids open on purpose: a script can add further required parameters before the
// body, whose first line is the closing brace.
const char16_t kFuelFlowHead[] =
    u"function GetRequiredPids()\n"
    u"{\n"
    u"\tObdii.AddRequiredPid(\"SAE.LAMBDA\");\n"
    u"\tObdii.AddRequiredPid(\"SAE.MAF\");\n";

// With an air flow of 14.64 g/s and a ratio of 1, the shared body gets 1 g/s of fuel, which is
// 1/720 l/s; times 3600 that is 5 l/hr, or about 1.32 gal./hr.
PString FuelFlowRateScript()
{
    PString script(kFuelFlowHead);
    script += kFuelFlowBody;
    script += u"\n"
              u"Obdii.PidValue.English = FuelFlowGallonsPerSecond * 3600; // Convert to gallons "
              u"per hour\n"
              u"Obdii.PidValue.Metric = FuelFlowLitersPerSecond * 3600; // Convert to liters per "
              u"hour\n";
    return script;
}

PString FuelEconomyScript()
{
    PString script(kFuelFlowHead);
    // Has to come between head and body, while the function is still open.
    script += u"\tObdii.AddRequiredPid(\"SAE.VSS\");\n";
    script += kFuelFlowBody;
    // Speed divided by hourly flow gives distance per volume: 100 km/h at 5 l/hr is 20 km/l.
    // Without flow the script answers "N/A" instead of dividing by zero.
    script += u"\n"
              u"var FuelFlowGallonsPerHour = FuelFlowGallonsPerSecond * 3600; // Convert to "
              u"gallons per hour\n"
              u"var FuelFlowLitersPerHour = FuelFlowLitersPerSecond * 3600; // Convert to liters "
              u"per hour\n"
              u"\n"
              u"if (FuelFlowLitersPerHour == 0 || FuelFlowGallonsPerHour == 0)\n"
              u"{\n"
              u"\tObdii.PidValue.Metric = \"N/A\";\n"
              u"\tObdii.PidValue.English = \"N/A\";\n"
              u"}\n"
              u"else\n"
              u"{\n"
              u"\tObdii.PidValue.Metric = Obdii.GetPidValueMetric(\"SAE.VSS\") / "
              u"FuelFlowLitersPerHour;\n"
              u"\tObdii.PidValue.English = Obdii.GetPidValueEnglish(\"SAE.VSS\") / "
              u"FuelFlowGallonsPerHour;\n"
              u"}\n";
    return script;
}

PString BoostScript()
{
    return PString(
        u"function GetRequiredPids()\n"
        u"{\n"
        u"\tObdii.AddRequiredPid(\"SAE.MAP\");\n"
        u"\tObdii.AddRequiredPid(\"SAE.BARO\");\n"
        u"}\n"
        u"\n"
        u"// Script for scaling -15 to +20 PSI Boost Gauge\n"
        u"var ManifoldRelativePressurePSI = Obdii.GetPidValueEnglish(\"SAE.MAP\") / 2.04; // inHg "
        u"to PSI\n"
        u"var BarometricPressurePSI = Obdii.GetPidValueEnglish(\"SAE.BARO\") / 2.04; // inHg to "
        u"PSI\n"
        u"//var BoostPSI = ManifoldRelativePressurePSI - BarometricPressurePSI - 14.70; // Zero at "
        u"atmospheric\n"
        u"var BoostPSI = ManifoldRelativePressurePSI - BarometricPressurePSI; // Zero at "
        u"atmospheric\n"
        u"Obdii.PidValue.English = BoostPSI;\n"
        u"Obdii.PidValue.Metric = BoostPSI / 14.50; // PSI to Bar\n");
}

} // namespace

// --- PID scripts ---

uint32_t GlobalSettings::GetPidScriptCount()
{
    // The lock is released on return, so a count is only good for indexing until another thread
    // adds or clears scripts.
    PScopedLock hold(GetLock());
    PXml *xml = GetXml();
    PXmlElement list = xml->FindChildElement(xml->FindChildElement(GetRootElement(),
                                                                   kPidScriptSection),
                                             kPidScriptList);
    uint32_t count = 0;
    // Counts the list's child elements whatever their names. GetPidScript walks the same way, so
    // the valid indexes are 0 to count - 1.
    for (PXmlElement item = xml->FirstChildElement(list); item;
         item = xml->NextSiblingElement(list, item))
        ++count;
    return count;
}

// Index 0 is the script added first, since new ones are appended. An index past the end gives
// false and leaves item untouched. Each call walks from the start of the list.
bool GlobalSettings::GetPidScript(uint32_t index, PidScriptListItem &item)
{
    PScopedLock hold(GetLock());
    PXml *xml = GetXml();
    PXmlElement list = xml->FindChildElement(xml->FindChildElement(GetRootElement(),
                                                                   kPidScriptSection),
                                             kPidScriptList);
    PXmlElement found = xml->FirstChildElement(list);
    for (uint32_t i = 0; found && i < index; ++i)
        found = xml->NextSiblingElement(list, found);
    if (!found)
        return false;

    // The child names here must match those AddPidScript writes, letter for letter.
    auto text = [xml, found](const char16_t *name) { return PString(xml->GetChildText(found, name)); };
    item.UniqueId = text(u"UniqueId");
    item.Name = text(u"Name");
    item.Category = text(u"Category");
    item.Manufacturer = text(u"Manufacturer");
    item.EnglishUnits = text(u"EnglishUnits");
    item.MetricUnits = text(u"MetricUnits");
    item.Priority = ParseNumber(text(u"Priority"));
    item.EnglishPrecision = ParseNumber(text(u"EnglishPrecision"));
    item.MetricPrecision = ParseNumber(text(u"MetricPrecision"));
    item.ExecutionOrder = ParseNumber(text(u"ExecutionOrder"));
    item.PidScript = text(u"PidScript");
    return true;
}

// Appends without looking for an equal UniqueId, so adding the same item twice stores it twice.
// Without a root element, or when the new element cannot be made, nothing is added and the caller
// is not told.
void GlobalSettings::AddPidScript(const PidScriptListItem &item)
{
    PScopedLock hold(GetLock());
    PXml *xml = GetXml();
    PXmlElement root = GetRootElement();
    if (!root)
        return;
    // Section and list are made on first use; the list is also made anew after ClearPidScripts has
    // removed it.
    PXmlElement section = xml->FindChildElement(root, kPidScriptSection);
    if (!section)
        section = xml->AppendChildElement(root, kPidScriptSection);
    PXmlElement list = xml->FindChildElement(section, kPidScriptList);
    if (!list)
        list = xml->AppendChildElement(section, kPidScriptList);
    PXmlElement element = xml->AppendChildElement(list, kPidScriptListItem);
    if (!element)
        return;
    xml->AppendChildElementWithText(element, u"UniqueId", item.UniqueId);
    xml->AppendChildElementWithText(element, u"Name", item.Name);
    xml->AppendChildElementWithText(element, u"Category", item.Category);
    xml->AppendChildElementWithText(element, u"Manufacturer", item.Manufacturer);
    xml->AppendChildElementWithText(element, u"EnglishUnits", item.EnglishUnits);
    xml->AppendChildElementWithText(element, u"MetricUnits", item.MetricUnits);
    xml->AppendChildElementWithText(element, u"Priority", NumberText(item.Priority));
    xml->AppendChildElementWithText(element, u"EnglishPrecision", NumberText(item.EnglishPrecision));
    xml->AppendChildElementWithText(element, u"MetricPrecision", NumberText(item.MetricPrecision));
    xml->AppendChildElementWithText(element, u"ExecutionOrder", NumberText(item.ExecutionOrder));
    xml->AppendChildElementWithText(element, u"PidScript", item.PidScript);
}

// Removes the list with its scripts and leaves the section. The marks for added examples are not
// touched, so examples cleared here do not come back at the next load.
void GlobalSettings::ClearPidScripts()
{
    PScopedLock hold(GetLock());
    PXml *xml = GetXml();
    PXmlElement section = xml->FindChildElement(GetRootElement(), kPidScriptSection);
    if (section)
        xml->RemoveChildElement(section, kPidScriptList);
}

void GlobalSettings::AddExamplePidScripts()
{
    // Held over test, add and mark, so two threads cannot both find an example missing and add it
    // twice.
    PScopedLock hold(GetLock());
    if (!GetExamplePidScripts1Added()) {
        AddPidScript(MakeExample(u"SCRIPT.FUEL_FR", u"Fuel Flow Rate", u"Fuel", u"gal./hr",
                                 u"l/hr", 3, 3, FuelFlowRateScript()));
        SetExamplePidScripts1Added(true);
    }
    // The second batch has its own mark: settings that already hold the fuel flow example still
    // receive these two.
    if (!GetExamplePidScripts2Added()) {
        AddPidScript(MakeExample(u"SCRIPT.FUEL_ECONOMY", u"Instantaneous Fuel Economy", u"Fuel",
                                 u"mi/gal", u"km/l", 1, 1, FuelEconomyScript()));
        AddPidScript(MakeExample(u"SCRIPT.BOOST", u"Boost Pressure", u"Airflow", u"PSI", u"BAR",
                                 2, 2, BoostScript()));
        SetExamplePidScripts2Added(true);
    }
}

// --- recent dashboards ---

wxArrayString GlobalSettings::GetRecentDashboards()
{
    PScopedLock hold(GetLock());
    wxArrayString list;
    for (uint32_t number = 0; number < kRecentDashboardCount; ++number) {
        PString path;
        // A missing key is skipped and the scan goes on, so the result holds between none and ten
        // paths.
        if (GetString(kMorvex, RecentDashboardKey(number), path))
            list.Add(path.ToWxString());
    }
    return list;
}

// Moves the path to the front. With A, B, C stored, adding C gives C, A, B; adding a new D gives
// D, A, B, C. When ten are stored, a new path pushes out the oldest.
void GlobalSettings::AddRecentDashboard(const char16_t *path)
{
    PScopedLock hold(GetLock());
    const PString added(path ? path : u"");
    const wxArrayString list = GetRecentDashboards();
    // k is the last slot to be overwritten: the one the path already occupies, or slot 9 when it
    // is new.
    uint32_t k = kRecentDashboardCount - 1;
    const wxString wanted = added.ToWxString();
    for (size_t i = 0; i < list.size(); ++i) {
        // The comparison ignores case, so a path that differs only in case takes over the existing
        // entry, and the new spelling is stored.
        if (list[i].IsSameAs(wanted, false)) {
            k = static_cast<uint32_t>(i);
            break;
        }
    }
    // Runs from the high end down so that each path is copied before its slot is overwritten. A
    // path already in front gives k = 0, and nothing moves.
    for (uint32_t i = k; i >= 1; --i) {
        PString previous;
        if (GetString(kMorvex, RecentDashboardKey(i - 1), previous))
            SetString(kMorvex, RecentDashboardKey(i), previous);
    }
    SetString(kMorvex, RecentDashboardKey(0), added);
}

// --- plug-ins ---

uint32_t GlobalSettings::GetPluginCount()
{
    return GetUInt32Value(kPlugin, u"PluginCount");
}

// The index is not compared with the count, and a key left from an earlier, longer list may still
// answer, so callers stay below GetPluginCount.
PString GlobalSettings::GetPluginPath(uint32_t index)
{
    return GetStringValue(kPlugin, PluginPathKey(index));
}

void GlobalSettings::SetPluginPaths(const wxArrayString &paths)
{
    // Keeps other threads' calls out between the new count and the paths that belong to it. An
    // empty list just stores a count of 0.
    PScopedLock hold(GetLock());
    SetUInt32(kPlugin, u"PluginCount", static_cast<uint32_t>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
        SetString(kPlugin, PluginPathKey(static_cast<uint32_t>(i)), PString(paths[i]));
}

// Plug-in "My Plug" with setting "rate%" gives "My_x0020_Plug_rate_x0025_". A null name counts as
// empty. The setters and getters below all build their key here, so a changed rule would lose
// touch with settings already stored.
PString GlobalSettings::MakePluginSettingKey(const char16_t *plugin, const char16_t *name)
{
    const PString joined = PString::Format(u"%s_%s", plugin ? plugin : u"", name ? name : u"");
    // Plug-in and setting names come from the plug-in; a name that is not a valid element name
    // would make the whole settings file unreadable, so such characters are spelled out.
    PString key;
    for (int32_t i = 0; i < joined.GetLength(); ++i) {
        const char16_t c = *joined[i];
        // The first character has the stricter rule: "3D" begins as "_x0033_D", while a 3 further
        // on stays a 3.
        const bool keep = i == 0 ? IsNameStart(c) : IsNameChar(c);
        if (keep)
            key += c;
        else
            key += PString::Format(u"_x%04X_", static_cast<unsigned>(c));
    }
    return key;
}

// The result is true for any call, so it tells the plug-in nothing about what was stored.
bool GlobalSettings::SetPluginSettingText(const char16_t *plugin, const char16_t *name,
                                          const char16_t *text)
{
    SetString(kPluginSettings, MakePluginSettingKey(plugin, name), text);
    return true;
}

bool GlobalSettings::SetPluginSettingNumber(const char16_t *plugin, const char16_t *name,
                                            double value)
{
    SetDouble(kPluginSettings, MakePluginSettingKey(plugin, name), value);
    return true;
}

// Hands on the store's own answer, which lets a plug-in tell a missing setting from a stored one.
bool GlobalSettings::GetPluginSettingText(const char16_t *plugin, const char16_t *name,
                                          PString &text)
{
    return GetString(kPluginSettings, MakePluginSettingKey(plugin, name), text);
}

bool GlobalSettings::GetPluginSettingNumber(const char16_t *plugin, const char16_t *name,
                                            double &value)
{
    return GetDouble(kPluginSettings, MakePluginSettingKey(plugin, name), value);
}
