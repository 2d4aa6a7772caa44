#pragma once
// The program-wide store of unit, date, time and currency formats: a set of named settings, each
// with a category, its known values, a default and a current value. The built-in calculated
// parameters ask for them by name from the OBD-II worker thread while the GUI thread edits them,
// so every operation that touches the settings holds the object's own recursive lock.
// The stored form is an XML text with the root "unit_format_settings".
#include <memory>
#include <vector>

#include "base/core/parraystring.h"
#include "base/core/phashtable.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"

class UnitFormatSetting;

// The table's values are the settings' records, keyed by the upper-cased name, so names match
// without regard to case. The records themselves are owned by a list kept in the order of the
// table's key list, so enumerations give the settings in the order in which they were first added
// without a lookup per key. The table is a private base so that nobody inserts or removes records
// behind the lock and the ownership of this class.
class UnitFormatSettings : private PHashTable
{
public:
    // Starts with the built-in settings.
    UnitFormatSettings();
    ~UnitFormatSettings() override;
    UnitFormatSettings(const UnitFormatSettings &) = delete;
    UnitFormatSettings &operator=(const UnitFormatSettings &) = delete;

    // Deletes every setting.
    void RemoveAll();
    // The built-in settings: units, then date and time, then currency.
    void AddDefaultSettings();

    // Adds a setting, or updates the one of that name: it takes the category and the letter case
    // of the name, gains the known values it lacks (none is removed), and takes the default (or
    // else the first known value, or else the empty text) and the current value (or else the
    // default).
    void AddSetting(const PString &category, const PString &name, const PArrayString &knownValues,
                    const PString &defaultValue, const PString &currentValue);

    // The categories in order, each once (compared without regard to case).
    void GetCategories(PArrayString &categories);
    // The names of the settings of a category (compared without regard to case); false when none.
    bool GetSettingNames(const PString &category, PArrayString &names);
    // False, with the output empty, when no setting has the name.
    bool GetKnownValues(const PString &name, PArrayString &values);
    bool GetCurrentValue(const PString &name, PString &value);
    // Stores any text as the current value; false when no setting has the name.
    bool SetCurrentValue(const PString &name, const PString &value);

    // Display texts in the user-interface language; the built-in categories and names are the
    // catalog keys, matched without regard to case. They do not touch the settings.
    static PString GetCategoryLabel(const PString &category);
    static PString GetSettingLabel(const PString &name);

    // All settings as XML text; empty when the document cannot be made.
    PString WriteXml();
    // Applies the settings a text holds; text that does not parse changes nothing, and elements
    // without the expected names, attributes or children are skipped one by one.
    void ReadXml(const PString &text);
    // The category and setting elements under parent, written and read.
    void WriteSettings(PXml &xml, PXmlElement parent);
    void ReadSettings(PXml &xml, PXmlElement parent);

private:
    // Callers hold the lock.
    UnitFormatSetting *FindSetting(PString name) const;
    void AddUnitSettings();
    void AddDateTimeSettings();
    void AddCurrencySettings();
    void ReadCategory(PXml &xml, PXmlElement category);

    // In the order of the table's key list; a record lives until RemoveAll.
    std::vector<std::unique_ptr<UnitFormatSetting>> m_records;
    PLock m_lock;
};
