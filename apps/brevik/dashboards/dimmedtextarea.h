#pragma once
// A text area drawn in another colour while this object lives (a stale value dimmed): the area's
// own colour comes back afterwards, and its cached picture is dropped on both changes, so that a
// picture drawn in one colour is never shown for the other.
#include <wx/colour.h>

#include "brevik/dashboards/dashboarditemtypes.h"

class DimmedTextArea
{
public:
    DimmedTextArea(DashboardTextArea &area, const wxColour &colour)
        : m_area(area), m_kept(area.font.fontColor)
    {
        m_area.font.fontColor = colour;
        m_area.cacheValid = false;
    }
    ~DimmedTextArea()
    {
        m_area.font.fontColor = m_kept;
        m_area.cacheValid = false;
    }
    DimmedTextArea(const DimmedTextArea &) = delete;
    DimmedTextArea &operator=(const DimmedTextArea &) = delete;

private:
    DashboardTextArea &m_area;
    const wxColour m_kept;
};
