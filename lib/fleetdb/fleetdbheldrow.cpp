#include "fleetdb/fleetdbheldrow.h"

#include <algorithm>
#include <utility>

namespace {

// The file's NOCASE collation: only the ASCII letters fold.
char16_t FoldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

int CompareNoCase(const PString &a, const PString &b)
{
    const int32_t length = std::min(a.GetLength(), b.GetLength());
    for (int32_t i = 0; i < length; ++i) {
        const char16_t left = FoldAscii(a.GetData()[i]);
        const char16_t right = FoldAscii(b.GetData()[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.GetLength() == b.GetLength())
        return 0;
    return a.GetLength() < b.GetLength() ? -1 : 1;
}

// The order of the file's index of a vehicle's settings: name, then unit.
bool ListedBefore(const FleetDbHeldRow::Setting &a, const FleetDbHeldRow::Setting &b)
{
    const int names = CompareNoCase(a.name, b.name);
    return names != 0 ? names < 0 : CompareNoCase(a.unit, b.unit) < 0;
}

bool Matches(const FleetDbHeldRow::Setting &setting, const PString *name, const PString *unit)
{
    return (!name || CompareNoCase(setting.name, *name) == 0) && (!unit || CompareNoCase(setting.unit, *unit) == 0);
}

} // namespace

void FleetDbHeldRow::Hold(uint32_t vehicleKey, std::map<int, Value> fields)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    m_held = true;
    m_vehicleKey = vehicleKey;
    m_fields = std::move(fields);
    m_settingsHeld = false;
    m_settings.clear();
}

void FleetDbHeldRow::HoldSettings(uint32_t vehicleKey, std::vector<Setting> settings)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_held || m_vehicleKey != vehicleKey)
        return;
    std::stable_sort(settings.begin(), settings.end(), ListedBefore);
    m_settingsHeld = true;
    m_settings = std::move(settings);
}

void FleetDbHeldRow::Release()
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    m_held = false;
    m_fields.clear();
    m_settingsHeld = false;
    m_settings.clear();
}

bool FleetDbHeldRow::IsHeld(uint32_t vehicleKey) const
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    return m_held && m_vehicleKey == vehicleKey;
}

bool FleetDbHeldRow::Copy(uint32_t vehicleKey, int column, Value &field) const
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (!m_held || m_vehicleKey != vehicleKey)
        return false;
    const auto found = m_fields.find(column);
    if (found == m_fields.end())
        return false;
    field = found->second;
    return true;
}

bool FleetDbHeldRow::Text(uint32_t vehicleKey, int column, PString &value) const
{
    Value field;
    if (!Copy(vehicleKey, column, field) || !field.hasText)
        return false;
    value = field.text;
    return true;
}

bool FleetDbHeldRow::Number(uint32_t vehicleKey, int column, uint64_t &value) const
{
    Value field;
    if (!Copy(vehicleKey, column, field) || !field.hasNumber)
        return false;
    value = field.number;
    return true;
}

void FleetDbHeldRow::Store(uint32_t vehicleKey, int column, const Value &field)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (m_held && m_vehicleKey == vehicleKey)
        m_fields[column] = field;
}

void FleetDbHeldRow::StoreText(uint32_t vehicleKey, int column, const PString &value)
{
    Value field;
    field.hasText = true;
    field.text = value;
    Store(vehicleKey, column, field);
}

void FleetDbHeldRow::StoreNumber(uint32_t vehicleKey, int column, uint64_t value)
{
    Value field;
    field.hasNumber = true;
    field.number = value;
    Store(vehicleKey, column, field);
}

void FleetDbHeldRow::Forget(uint32_t vehicleKey, int column)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (m_held && m_vehicleKey == vehicleKey)
        m_fields.erase(column);
}

bool FleetDbHeldRow::HoldsSettings(uint32_t vehicleKey) const
{
    return m_held && m_settingsHeld && m_vehicleKey == vehicleKey;
}

bool FleetDbHeldRow::Settings(uint32_t vehicleKey, const PString *name, const PString *unit, const uint32_t *type,
                              std::vector<Setting> &found) const
{
    found.clear();
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (!HoldsSettings(vehicleKey))
        return false;
    for (const Setting &setting : m_settings) {
        if (Matches(setting, name, unit) && (!type || setting.type == *type))
            found.push_back(setting);
    }
    return true;
}

void FleetDbHeldRow::EraseSettings(const PString *name, const PString *unit)
{
    m_settings.erase(std::remove_if(m_settings.begin(), m_settings.end(),
                                    [&](const Setting &setting) { return Matches(setting, name, unit); }),
                     m_settings.end());
}

void FleetDbHeldRow::StoreSetting(uint32_t vehicleKey, const Setting &setting, bool replaceAllUnits)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (!HoldsSettings(vehicleKey))
        return;
    EraseSettings(&setting.name, replaceAllUnits ? nullptr : &setting.unit);
    m_settings.insert(std::upper_bound(m_settings.begin(), m_settings.end(), setting, ListedBefore), setting);
}

void FleetDbHeldRow::DeleteSettings(uint32_t vehicleKey, const PString *name, const PString *unit)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (HoldsSettings(vehicleKey))
        EraseSettings(name, unit);
}

void FleetDbHeldRow::ForgetSettings(uint32_t vehicleKey)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (!HoldsSettings(vehicleKey))
        return;
    m_settingsHeld = false;
    m_settings.clear();
}
