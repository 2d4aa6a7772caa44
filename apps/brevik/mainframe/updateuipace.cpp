#include "brevik/mainframe/updateuipace.h"

#include <wx/event.h>

void PaceUpdateUi(bool capturing)
{
    const long interval = capturing ? kCaptureUpdateUiMs : 0;
    if (wxUpdateUIEvent::GetUpdateInterval() != interval)
        wxUpdateUIEvent::SetUpdateInterval(interval);
}
