#pragma once
// The live value an object is bound to: which parameter, which of its values (name, unit, value
// text, number, minimum ...), which unit system, and the current string or number fetched from the
// dashboard's value sources. Smoothing settings are kept for the dashboards that store them.
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "base/xml/pxml.h"

class Quentboard;
class TiXmlNode;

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

    const PString &GetPid() const { return m_pid; }
    void SetPid(const PString &pid) { m_pid = pid; }
    int32_t GetValueType() const { return m_valueType; }
    void SetValueType(int32_t type) { m_valueType = type; }
    int32_t GetUnitSystem() const { return m_unitSystem; }
    void SetUnitSystem(int32_t system) { m_unitSystem = system; }
    bool GetDisableSmoothing() const { return m_smoothingDisabled; }
    void SetDisableSmoothing(bool disabled) { m_smoothingDisabled = disabled; }

    bool IsStringKind() const;
    bool IsNumericKind() const;
    // Names of the engine's own clock variables begin "MORVEX.".
    bool IsInternalVariable() const;

    const PString &GetStringValue() const { return m_string; }
    double GetNumber() const { return m_number; }
    // Each answers whether the stored value changed; a setter of the wrong kind answers false.
    bool SetNumber(double number, bool smoothingAllowed);
    bool SetString(const PString &text);
    // Fetches the value through the dashboard's lookups.
    bool Update(Quentboard &dashboard);
    void SetSmoothing(bool on, int32_t first, int32_t second, int32_t third);
    void AddRequiredPids(PArrayString &pids) const;

    void WriteXml(TiXmlNode *parent, const char16_t *name) const;
    void ReadXml(PXml &xml, PXmlNode parent, const char16_t *name);

private:
    PString m_pid = PString(u"SAE.RPM");
    int32_t m_valueType = kValueNumber;
    int32_t m_unitSystem = 1;
    PString m_string;
    double m_number = 0.0;
    bool m_smoothingOn = false;
    bool m_smoothingDisabled = false;
    bool m_smoothingFlag = false;
    int32_t m_smoothingSetting = 0;
};
