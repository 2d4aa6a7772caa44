/*
 * Copies the caller's message bytes or sensor records into the event, so a queued clone does not
 * depend on the caller's buffers.
 */
#include "brevik/app/obdiiresultevents.h"

#include <cstring>

ObdiiMessageReceivedEvent::ObdiiMessageReceivedEvent(uint8_t length, const uint8_t *bytes)
    : wxEvent(wxID_ANY, ObdiiMessageReceivedEventType), m_length(bytes ? length : 0), m_bytes()
{
    // No bounds check is needed: a uint8_t length is at most 255 and the zeroed array holds 256.
    if (m_length > 0)
        std::memcpy(m_bytes, bytes, m_length);
}

ObdiiO2SensorTestResultsEvent::ObdiiO2SensorTestResultsEvent(
    const ObdiiO2SensorLocations &locations, const ObdiiO2SensorTestResults *sensors,
    uint32_t readStatus)
    : wxEvent(wxID_ANY, ObdiiO2SensorTestResultsEventType), m_locations(locations),
      m_readStatus(readStatus)
{
    if (!sensors)
        return;
    // A non-null array must hold all eight records, as no count is passed.
    for (uint32_t i = 0; i < kSensorCount; ++i)
        m_sensors[i] = sensors[i];
}
