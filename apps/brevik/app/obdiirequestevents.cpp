#include "brevik/app/obdiirequestevents.h"

#include <cstring>

ObdiiWorkerSendObdiiMessageEvent::ObdiiWorkerSendObdiiMessageEvent(uint8_t length,
                                                                   const uint8_t *bytes,
                                                                   const wxString &sentLine)
    : wxEvent(wxID_ANY, ObdiiWorkerSendObdiiMessageEventType), m_length(bytes ? length : 0),
      m_bytes(), m_sentLine(sentLine)
{
    if (m_length > 0)
        std::memcpy(m_bytes, bytes, m_length);
}
