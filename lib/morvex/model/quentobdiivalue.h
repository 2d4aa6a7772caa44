#pragma once
// The live value an object is bound to: a parameter by name, one of the engine's clock variables
// ("MORVEX." names) or a skin screen's user-defined variable; which of its values is wanted (name,
// unit, value text, number, minimum ...), the unit system, and the last text or number fetched
// through the dashboard's lookups, with a smoother that lets numbers glide in skin sets.
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"
#include "morvex/model/quentvaluesmoother.h"

class Quentboard;
class TiXmlNode;
class wxPropertyGrid;

class QuentObdiiValue {
public:
    enum ValueType : int32_t {
        kName = 1,
        kUnit = 2,
        kValueString = 3,
        kValueNumber = 4,
        kValueMin = 5,
        kValueMax = 6,
        kValueAverage = 7,
        kSupportStatus = 8,
        kUnitFormatSetting = 10,
        kUserNumber = 11,
        kUserString = 12,
    };
    enum UnitSystem : int32_t {
        kMetric = 1,
        kEnglish = 2,
        // The one the host's vehicle gives the parameter; older readers take it as English.
        kVehicle = 3,
    };

    QuentObdiiValue() = default;
    QuentObdiiValue(const QuentObdiiValue &) = default;
    QuentObdiiValue &operator=(const QuentObdiiValue &) = default;
    virtual ~QuentObdiiValue() = default;

    // The grid rows of the only binding of an object.
    virtual void PopulateProperties(wxPropertyGrid *grid) { PopulateProperties(grid, 0); }
    virtual void ReadProperties(wxPropertyGrid *grid) { ReadProperties(grid, 0); }
    // An index n above 0 adds " n" to the category and "n" to the row names ("Obdii_Pid1").
    void PopulateProperties(wxPropertyGrid *grid, uint32_t index) const;
    void ReadProperties(wxPropertyGrid *grid, uint32_t index);

    const PString &GetPid() const { return m_pid; }
    void SetPid(const PString &pid) { m_pid = pid; }
    int32_t GetValueType() const { return m_valueType; }
    void SetValueType(int32_t type) { m_valueType = type; }
    int32_t GetUnitSystem() const { return m_unitSystem; }
    void SetUnitSystem(int32_t system) { m_unitSystem = system; }
    bool GetDisableSmoothing() const { return m_smoothingDisabled; }
    void SetDisableSmoothing(bool disabled) { m_smoothingDisabled = disabled; }
    bool IsSmoothingEnabled() const { return m_smoothingEnabled; }
    const QuentValueSmoother &GetSmoother() const { return m_smoother; }

    // Codes outside both kinds (0, 9, unknown) update as numbers.
    bool IsStringValue() const;
    bool IsNumberValue() const;
    // Names beginning "MORVEX." (in capitals) are the engine's clock variables.
    bool IsInternalVariable() const;

    const PString &GetString() const { return m_string; }
    double GetNumber() const { return m_number; }
    // Each answers whether the stored value changed; a setter of the wrong kind answers false.
    bool SetNumber(double number, bool applySmoothing);
    bool SetString(const PString &text);
    // Fetches the value through the dashboard's lookups (or the clock); true when it changed.
    bool UpdateLiveValue(Quentboard &dashboard);
    // The queued samples stay; spare is accepted for the callers' form and ignored.
    void SetValueSmoothing(bool enabled, int32_t spare, bool adaptive, uint32_t maxIntervalMs);
    void GetRequiredPids(PArrayString &pids) const;

    void WriteXml(TiXmlNode *parent, const char16_t *name) const;
    void ReadXml(PXml &xml, PXmlNode parent, const char16_t *name);

    // The earlier spellings, kept for code written against them.
    bool IsStringKind() const { return IsStringValue(); }
    bool IsNumericKind() const { return IsNumberValue(); }
    const PString &GetStringValue() const { return GetString(); }
    bool Update(Quentboard &dashboard) { return UpdateLiveValue(dashboard); }
    void SetSmoothing(bool on, int32_t spare, int32_t adaptive, int32_t maxIntervalMs)
    {
        SetValueSmoothing(on, spare, adaptive != 0, uint32_t(maxIntervalMs));
    }
    void AddRequiredPids(PArrayString &pids) const { GetRequiredPids(pids); }

private:
    bool UpdateInternalVariable();
    bool StoreNumber(double number, bool applySmoothing);

    PString m_pid = PString(u"SAE.RPM");
    int32_t m_valueType = kValueNumber;
    int32_t m_unitSystem = kMetric;
    PString m_string = PString(u"DATA");
    double m_number = 0.0;
    QuentValueSmoother m_smoother;
    bool m_smoothingEnabled = false;
    bool m_smoothingDisabled = false;
};
