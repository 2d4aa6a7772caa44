#include "fleetdb/fleetdbheldrow.h"

#include <utility>

void FleetDbHeldRow::Hold(uint32_t vehicleKey, std::map<int, Value> fields)
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    m_held = true;
    m_vehicleKey = vehicleKey;
    m_fields = std::move(fields);
}

void FleetDbHeldRow::Release()
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    m_held = false;
    m_fields.clear();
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
