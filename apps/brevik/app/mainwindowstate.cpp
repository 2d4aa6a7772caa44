/*
 * Cross-casts the registered event handler; null or an unrelated handler gives null.
 */
#include "brevik/app/mainwindowstate.h"

#include "brevik/app/mainframeaccess.h"

const MainWindowState *GetMainWindowState()
{
    return dynamic_cast<const MainWindowState *>(GetMainFrame());
}
