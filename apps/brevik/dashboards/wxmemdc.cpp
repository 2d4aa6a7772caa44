/*
 * Keeps a bitmap selected for its whole life, at least 1 by 1 even for an empty rectangle, which
 * is not copied back.
 */
#include "brevik/dashboards/wxmemdc.h"

#include <algorithm>

wxMemDC::wxMemDC(wxDC &target, const wxRect &rect)
    : m_target(target), m_rect(rect),
      m_bitmap(std::max(rect.width, 1), std::max(rect.height, 1), wxBITMAP_SCREEN_DEPTH)
{
    SelectObject(m_bitmap);
    SetDeviceOrigin(-rect.x, -rect.y);
}

wxMemDC::~wxMemDC()
{
    if (m_rect.width > 0 && m_rect.height > 0)
        m_target.Blit(m_rect.x, m_rect.y, m_rect.width, m_rect.height, this, m_rect.x, m_rect.y,
                      wxCOPY, false);
    // Members are destroyed before the wxMemoryDC base, so the bitmap must be deselected here.
    SelectObject(wxNullBitmap);
}
