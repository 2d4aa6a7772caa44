/*
 * Keeps the settings as records in a vector, which owns them, and finds them through the inherited
 * hash table, which holds plain pointers under upper-cased names. The built-in settings and those
 * read from XML both enter through AddSetting, which creates a record or updates the existing one.
 * Writing goes from categories to names to records, and reading follows the same nesting back into
 * AddSetting. Methods that hold the lock call others that take it again, so the lock has to be
 * recursive.
 */
#include "pwidgets/unitformat/unitformatsettings.h"

#include <initializer_list>
#include <memory>

#include <wx/translation.h>

#include "base/core/pscopedlock.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "pwidgets/unitformat/unitformatsetting.h"

namespace
{

// The root name is used for writing only, as reading accepts any root. The other names are needed
// in both directions: changing one makes the matching parts of texts stored earlier be skipped.
const char16_t kRootName[] = u"unit_format_settings";
const char16_t kCategoryElement[] = u"category";
const char16_t kSettingElement[] = u"setting";
const char16_t kKnownValuesElement[] = u"known_values";
const char16_t kItemElement[] = u"item";
const char16_t kDefaultValueElement[] = u"default_value";
const char16_t kCurrentValueElement[] = u"current_value";
const char16_t kNameAttribute[] = u"name";

// The texts of the built-in categories and names, which are also their translation catalog's keys.
const char16_t kUnits[] = u"Units";
const char16_t kDateTime[] = u"Date & time";
const char16_t kCurrency[] = u"Currency";

// These lists serve translation only and create no settings. A built-in setting added further down
// needs its exact text here for differently cased spellings to find its translation.
const char16_t *const kBuiltInCategories[] = {kUnits, kDateTime, kCurrency};
const char16_t *const kBuiltInNames[] = {
    u"Distance", u"Temperature", u"Volume", u"Weight", u"Area", u"Pressure", u"Fluid pressure",
    u"Boost pressure", u"Speed", u"Acceleration", u"Torque", u"Power", u"CO2 emission",
    u"Fuel economy/consumption", u"Date format", u"Time format", u"Start of day",
    u"Currency symbol",
};

// The characters outside ASCII that the built-in values use.
const char16_t kDegree[] = u"\u00B0";
const char16_t kSquared[] = u"\u00B2";
const char16_t kMiddleDot[] = u"\u00B7";

// Order matters to the callers: when AddSetting gets no default, the first value becomes the
// default.
PArrayString Values(std::initializer_list<PString> values)
{
    PArrayString list;
    for (const PString &value : values)
        list.Add(value);
    return list;
}

// The translation of the built-in key equal to text without regard to case, else of the text.
// The empty text is no key (a catalog keeps its header under it).
template <size_t N>
PString TranslateLabel(const PString &text, const char16_t *const (&keys)[N])
{
    if (text.IsEmpty())
        return text;
    PString key = text;
    // A stored "currency" is thus looked up as "Currency", the spelling the catalog has.
    for (const char16_t *builtIn : keys) {
        if (text.CompareNoCase(builtIn) == 0) {
            key = builtIn;
            break;
        }
    }
    // Text that matches no built-in key is looked up as it stands, and comes back unchanged when
    // the catalog has no entry for it.
    return PString(wxGetTranslation(key.ToWxString()));
}

// Element names are matched without regard to case. Only elements have names: text children of
// the read-only document come out of the walk too and are passed over here.
bool IsElementNamed(PXml &xml, PXmlNode node, const char16_t *name)
{
    return PString(xml.GetNodeName(node)).CompareNoCase(name) == 0;
}

bool IsElement(PXml &xml, PXmlNode node)
{
    const char16_t *name = xml.GetNodeName(node);
    return name && *name;
}

// The first match wins and later children of the same name are ignored. Null tells ReadCategory
// that the setting is incomplete.
PXmlElement FindChildNoCase(PXml &xml, PXmlElement parent, const char16_t *name)
{
    for (PXmlElement child = xml.FirstChildElement(parent); child;
         child = xml.NextSiblingElement(parent, child)) {
        if (IsElementNamed(xml, child, name))
            return child;
    }
    return nullptr;
}

// The first node of the document that is an element: the root, whatever its name.
PXmlElement FindRootElement(PXml &xml)
{
    // The first top-level node may be something without a name, so the siblings are walked until
    // an element turns up; null means there is none.
    PXmlElement node = xml.GetRootElement();
    while (node && !IsElement(xml, node))
        node = xml.NextSiblingElement(node, node);
    return node;
}

// The texts of every child element, whatever their names.
void ReadItemTexts(PXml &xml, PXmlElement list, PArrayString &texts)
{
    for (PXmlElement item = xml.FirstChildElement(list); item;
         item = xml.NextSiblingElement(list, item)) {
        if (IsElement(xml, item))
            texts.Add(PString(xml.GetElementText(item)));
    }
}

} // namespace

UnitFormatSettings::UnitFormatSettings()
{
    AddDefaultSettings();
}

UnitFormatSettings::~UnitFormatSettings()
{
    RemoveAll();
}

void UnitFormatSettings::RemoveAll()
{
    PScopedLock lock(m_lock);
    // The qualified name is needed, since a plain RemoveAll() would call this method again. The
    // table is emptied first because its pointers would dangle once the records are deleted.
    PHashTable::RemoveAll();
    m_records.clear();
}

void UnitFormatSettings::AddDefaultSettings()
{
    // The order of these calls sets the order in which a new store lists its categories. On a
    // store already filled, the built-in settings return to their default and current values,
    // while added known values and other settings stay.
    PScopedLock lock(m_lock);
    AddUnitSettings();
    AddDateTimeSettings();
    AddCurrencySettings();
}

void UnitFormatSettings::AddUnitSettings()
{
    struct BuiltIn {
        const char16_t *name;
        PArrayString values;
    };
    const PString degreeF = PString::Format(u"%sF", kDegree);
    const PString degreeC = PString::Format(u"%sC", kDegree);
    const BuiltIn settings[] = {
        {u"Distance", Values({u"miles", u"km"})},
        {u"Temperature", Values({degreeF, degreeC})},
        {u"Volume", Values({u"gal (US)", u"gal (UK)", u"l"})},
        {u"Weight", Values({u"lb", u"kg"})},
        {u"Area", Values({PString::Format(u"ft%s", kSquared), PString::Format(u"m%s", kSquared)})},
        {u"Pressure", Values({u"inHg", u"kPa", PString::Format(u"kg/cm%s", kSquared)})},
        {u"Fluid pressure", Values({u"psi", u"kPa"})},
        {u"Boost pressure", Values({u"psi", u"bar", PString::Format(u"kg/cm%s", kSquared)})},
        {u"Speed", Values({u"mph", u"km/h"})},
        {u"Acceleration",
         Values({u"g", PString::Format(u"ft/s%s", kSquared), PString::Format(u"m/s%s", kSquared)})},
        {u"Torque", Values({PString::Format(u"lb%sft", kMiddleDot),
                            PString::Format(u"N%sm", kMiddleDot),
                            PString::Format(u"kg%sm", kMiddleDot)})},
        {u"Power", Values({u"hp", u"kW", u"ps"})},
        {u"CO2 emission", Values({u"oz/mile", u"g/km"})},
        {u"Fuel economy/consumption", Values({u"mpg", u"l/100km"})},
    };
    // With both texts empty, the first value becomes default and current: Distance starts as
    // "miles" and Speed as "mph".
    for (const BuiltIn &setting : settings)
        AddSetting(kUnits, setting.name, setting.values, PString(), PString());
}

void UnitFormatSettings::AddDateTimeSettings()
{
    AddSetting(kDateTime, u"Date format", Values({u"mm/dd/yyyy", u"dd/mm/yyyy"}), PString(),
               PString());
    AddSetting(kDateTime, u"Time format", Values({u"12h", u"24h"}), PString(), PString());
    PArrayString hours;
    for (uint32_t hour = 0; hour < 24; ++hour) {
        // Turns 0 to 23 into a 12-hour clock: 0 gives "12:00 AM", 12 gives "12:00 PM" and 15 gives
        // "3:00 PM".
        const uint32_t onClock = hour % 12 == 0 ? 12 : hour % 12;
        hours.Add(PString::Format(u"%u:00 %s", onClock, hour < 12 ? u"AM" : u"PM"));
    }
    // The default is given because the first entry, "12:00 AM", would be taken otherwise. It has
    // to be spelled exactly as the loop spells hour 3 to match an entry of the list.
    AddSetting(kDateTime, u"Start of day", hours, PString(u"3:00 AM"), PString());
}

void UnitFormatSettings::AddCurrencySettings()
{
    // The dollar sign comes first and so is the default.
    AddSetting(kCurrency, u"Currency symbol", Values({u"$", u"\u00A3", u"\u00A5", u"\u20AC"}),
               PString(), PString());
}

// The name is taken by value so that it can be upper-cased without touching the caller's text.
// AddSetting makes its keys the same way, so "speed" and "Speed" meet at one record. The pointer
// returned is good only while the lock is held, since RemoveAll deletes the records.
UnitFormatSetting *UnitFormatSettings::FindSetting(PString name) const
{
    name.MakeUpper();
    return static_cast<UnitFormatSetting *>(PHashTable::Lookup(name));
}

void UnitFormatSettings::AddSetting(const PString &category, const PString &name,
                                    const PArrayString &knownValues, const PString &defaultValue,
                                    const PString &currentValue)
{
    PScopedLock lock(m_lock);
    UnitFormatSetting *setting = FindSetting(name);
    if (!setting) {
        // The vector holds pointers to the records, so its growth moves those pointers and not the
        // records, and the addresses kept in the table stay valid.
        m_records.push_back(std::make_unique<UnitFormatSetting>());
        setting = m_records.back().get();
        PString key = name;
        key.MakeUpper();
        Insert(key, setting);
    }
    // An update keeps the record's place in the vector, even when its category changes.
    // Upper-casing gives the same key for the new spelling of the name, so the table needs no
    // change.
    setting->m_category = category;
    setting->m_name = name;
    setting->MergeKnownValues(knownValues);
    // The fallback is the first value passed in, not the first of the merged list. If Distance
    // knows "miles" and "km" and is updated with just "km" and no default, its default becomes
    // "km" although "miles" still leads the list.
    if (!defaultValue.IsEmpty())
        setting->m_defaultValue = defaultValue;
    else if (knownValues.GetCount() > 0)
        setting->m_defaultValue = *knownValues.GetAt(0);
    else
        setting->m_defaultValue.Empty();
    // The default must be settled before this line, because an empty current value copies it.
    setting->m_currentValue = currentValue.IsEmpty() ? setting->m_defaultValue : currentValue;
}

void UnitFormatSettings::GetCategories(PArrayString &categories)
{
    PScopedLock lock(m_lock);
    categories.RemoveAll();
    // The spelling met first stands for the category: with "Units" and a later "units", only
    // "Units" is listed, and GetSettingNames finds the settings of both under it.
    for (const auto &setting : m_records) {
        if (!categories.Find(setting->m_category, nullptr, false))
            categories.Add(setting->m_category);
    }
}

bool UnitFormatSettings::GetSettingNames(const PString &category, PArrayString &names)
{
    PScopedLock lock(m_lock);
    names.RemoveAll();
    for (const auto &setting : m_records) {
        if (setting->m_category.CompareNoCase(category) == 0)
            names.Add(setting->m_name);
    }
    return names.GetCount() > 0;
}

bool UnitFormatSettings::GetKnownValues(const PString &name, PArrayString &values)
{
    PScopedLock lock(m_lock);
    values.RemoveAll();
    const UnitFormatSetting *setting = FindSetting(name);
    if (!setting)
        return false;
    values.Append(setting->m_knownValues);
    return true;
}

bool UnitFormatSettings::GetCurrentValue(const PString &name, PString &value)
{
    PScopedLock lock(m_lock);
    value.Empty();
    const UnitFormatSetting *setting = FindSetting(name);
    if (!setting)
        return false;
    value = setting->m_currentValue;
    return true;
}

bool UnitFormatSettings::SetCurrentValue(const PString &name, const PString &value)
{
    PScopedLock lock(m_lock);
    UnitFormatSetting *setting = FindSetting(name);
    if (!setting)
        return false;
    // The text is not checked against the known values and not added to them, so a typed currency
    // symbol is held as the current value alone.
    setting->m_currentValue = value;
    return true;
}

PString UnitFormatSettings::GetCategoryLabel(const PString &category)
{
    return TranslateLabel(category, kBuiltInCategories);
}

PString UnitFormatSettings::GetSettingLabel(const PString &name)
{
    return TranslateLabel(name, kBuiltInNames);
}

PString UnitFormatSettings::WriteXml()
{
    // Held until the text is complete, so that it shows the settings at one moment, with no edit
    // from another thread halfway.
    PScopedLock lock(m_lock);
    PXmlTinyXml xml(PXml::TextModeWide);
    if (!xml.NewDocument())
        return PString();
    PXmlElement root = xml.CreateRootElement(kRootName);
    if (!root)
        return PString();
    WriteSettings(xml, root);
    PString text;
    if (!xml.SaveToString(text))
        return PString();
    return text;
}

void UnitFormatSettings::WriteSettings(PXml &xml, PXmlElement parent)
{
    // The lock spans the listing and the lookups below, which keeps the record pointers valid
    // while they are written.
    PScopedLock lock(m_lock);
    PArrayString categories;
    GetCategories(categories);
    for (uint32_t c = 0; c < categories.GetCount(); ++c) {
        PArrayString names;
        if (!GetSettingNames(*categories.GetAt(c), names))
            continue;
        PXmlElement category = xml.AppendChildElement(parent, kCategoryElement);
        // Settings whose categories differ only in letter case are written under one element, so
        // reading the text back gives them all this spelling.
        xml.AddAttribute(category, kNameAttribute, *categories.GetAt(c));
        for (uint32_t n = 0; n < names.GetCount(); ++n) {
            const UnitFormatSetting *setting = FindSetting(*names.GetAt(n));
            if (!setting)
                continue;
            PXmlElement element = xml.AppendChildElement(category, kSettingElement);
            xml.AddAttribute(element, kNameAttribute, setting->m_name);
            PXmlElement known = xml.AppendChildElement(element, kKnownValuesElement);
            for (uint32_t v = 0; v < setting->m_knownValues.GetCount(); ++v)
                xml.AppendChildElementWithText(known, kItemElement,
                                               *setting->m_knownValues.GetAt(v));
            // Both values are written even when empty, because ReadCategory skips a setting that
            // lacks either element.
            xml.AppendChildElementWithText(element, kDefaultValueElement,
                                           setting->m_defaultValue);
            xml.AppendChildElementWithText(element, kCurrentValueElement,
                                           setting->m_currentValue);
        }
    }
}

void UnitFormatSettings::ReadXml(const PString &text)
{
    // Held across the whole read, so another thread sees the settings either before the text is
    // applied or after, not in between.
    PScopedLock lock(m_lock);
    PXmlPugiXml xml(PXml::TextModeWide);
    if (!xml.LoadFromString(text))
        return;
    PXmlElement root = FindRootElement(xml);
    if (!root)
        return;
    ReadSettings(xml, root);
}

void UnitFormatSettings::ReadSettings(PXml &xml, PXmlElement parent)
{
    PScopedLock lock(m_lock);
    for (PXmlElement category = xml.FirstChildElement(parent); category;
         category = xml.NextSiblingElement(parent, category)) {
        if (IsElementNamed(xml, category, kCategoryElement))
            ReadCategory(xml, category);
    }
}

void UnitFormatSettings::ReadCategory(PXml &xml, PXmlElement category)
{
    // A category without a name is passed over with all its settings, as they could not be
    // grouped.
    const PString categoryName(xml.GetAttributeText(category, kNameAttribute));
    if (categoryName.IsEmpty())
        return;
    for (PXmlElement element = xml.FirstChildElement(category); element;
         element = xml.NextSiblingElement(category, element)) {
        if (!IsElementNamed(xml, element, kSettingElement))
            continue;
        const PString name(xml.GetAttributeText(element, kNameAttribute));
        PXmlElement known = FindChildNoCase(xml, element, kKnownValuesElement);
        PXmlElement defaultValue = FindChildNoCase(xml, element, kDefaultValueElement);
        PXmlElement currentValue = FindChildNoCase(xml, element, kCurrentValueElement);
        // The three child elements must exist, but their texts may be empty, since AddSetting
        // fills the gaps: items "psi" and "bar" with both values empty give "psi" as default and
        // current.
        if (name.IsEmpty() || !known || !defaultValue || !currentValue)
            continue;
        PArrayString values;
        ReadItemTexts(xml, known, values);
        // Reading merges into what is there: settings the text does not mention stay as they are,
        // and when a name occurs twice, the later one decides the category, default and current
        // value.
        AddSetting(categoryName, name, values, PString(xml.GetElementText(defaultValue)),
                   PString(xml.GetElementText(currentValue)));
    }
}
