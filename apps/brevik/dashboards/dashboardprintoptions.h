#pragma once
// How a layout view prints: the four choices of the print options dialog, kept by every view.
#include <cstdint>

struct DashboardPrintOptions
{
    // 0 black text, 1 text in its colours.
    int32_t textOption = 0;
    // 0 transparent (white) backgrounds, 1 backgrounds in their colours.
    int32_t backgroundOption = 0;
    // 0 the whole dashboard on one page, 1 one item per page.
    int32_t printType = 0;
    // A one-pixel black border around every rendered item.
    bool border = false;

    bool operator==(const DashboardPrintOptions &other) const
    {
        return textOption == other.textOption && backgroundOption == other.backgroundOption &&
               printType == other.printType && border == other.border;
    }
};
