#pragma once
// What a gauge renderer needs of the item it draws: the print flags of the running paint, the
// shared text-area drawing and the parameter's texts and values, asked afresh at every paint.
#include <wx/dc.h>
#include <wx/gdicmn.h>

#include <wx/string.h>

struct DashboardTextArea;

// Where a text area's text goes and at which font size (0 and an empty rectangle for unknown).
struct GaugeTextPlace
{
    int size = 0;
    wxRect rect;
};

class GaugeDrawHost
{
public:
    virtual ~GaugeDrawHost() = default;

    virtual bool IsPrintWhiteBackground() const = 0;
    virtual bool IsPrintBlackText() const = 0;
    virtual void DrawTextArea(wxDC &dc, const wxString &text, DashboardTextArea &area,
                              const wxRect &itemArea, bool highlight, bool allowAutoSize) = 0;
    // Where DrawTextArea would put the text, without drawing it. A host that cannot tell gives
    // an empty place, and the texts stand where their areas put them.
    virtual GaugeTextPlace PlaceTextArea(wxDC &, const wxString &, const DashboardTextArea &, const wxRect &, bool)
    {
        return {};
    }

    virtual wxString GetTitleText() const = 0;
    virtual wxString GetUnitsText() const = 0;
    virtual double GetValue() const = 0;
    virtual wxString GetValueText() const = 0;
    virtual double GetMinimum() const = 0;
    virtual double GetMaximum() const = 0;
    virtual double GetAverage() const = 0;
    // Whether the current frame holds a value, and whether the log holds the parameter at all
    // (a parameter that is not being scanned has neither value nor extremes to show).
    virtual bool HasValue() const { return true; }
    virtual bool IsScanned() const { return true; }
    // Whether the value is stale: a live capture's parameter that stopped getting values while
    // the others go on. Its value is drawn dimmed.
    virtual bool IsStale() const { return false; }
};
