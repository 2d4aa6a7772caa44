/*
 * Sets range, position, line and page in turn, the range first so that a position past the old end
 * is not clamped.
 */
#include "brevik/logs/frameslider.h"

#include <wx/slider.h>

void SetFrameSlider(wxSlider &slider, int last, int position, int pageSize)
{
    if (slider.GetMin() != 0 || slider.GetMax() != last)
        slider.SetRange(0, last);
    if (slider.GetValue() != position)
        slider.SetValue(position);
    if (slider.GetLineSize() != 1)
        slider.SetLineSize(1);
    if (slider.GetPageSize() != pageSize)
        slider.SetPageSize(pageSize);
}
