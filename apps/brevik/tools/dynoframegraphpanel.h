#pragma once
// The dyno sheet on the page: the chart of the last pull with its maxima, date, vehicle data and
// title. The same drawing serves the screen, the printed page and the exported image.
#include <cstdint>

#include <wx/panel.h>

class wxDC;
class DynoFrame;

class DynoFrameGraphPanel : public wxPanel
{
    wxDECLARE_DYNAMIC_CLASS(DynoFrameGraphPanel);
    wxDECLARE_EVENT_TABLE();

public:
    DynoFrameGraphPanel() = default;
    DynoFrameGraphPanel(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxDefaultSize, long style = wxSUNKEN_BORDER);
    ~DynoFrameGraphPanel() override = default;

    // Brings the chart in line with the page (units, maxima, axis ranges, sheet texts) and draws
    // it onto the context at the rectangle's size.
    void Draw(wxDC &dc, const wxRect &rect);
    // Where the last drawing put the title, the logo's box and the column of vehicle data right
    // of them (chart units, 0-100 each way): none of them runs into another.
    struct TitleBox {
        double left = 0.0;
        double right = 0.0;
        double top = 0.0;
        double bottom = 0.0;
        double columnLeft = 0.0;
        double columnTop = 0.0;
        double columnBottom = 0.0;
        double logoLeft = 0.0;
        double logoRight = 0.0;
        double logoTop = 0.0;
        double logoBottom = 0.0;
    };
    // Replaces the chart's texts with the sheet's as measured on a sheet of width x height
    // pixels: the column of vehicle data at least as tall as the tick labels, the title beside
    // the logo where the room holds it at that size, else under the logo; places the logo.
    TitleBox AddSheetTexts(DynoFrame &page, int width, int height);
    // What the sheet's size asks of one drawing.
    struct SheetMeasures;
    TitleBox GetTitleBox() const { return m_titleBox; }

    // The axis ranges of the summary, in whole numbers: engine speed in steps of 500 up to at
    // least 4000; power and torque each their own top, at least 200, in a label step of 50 or
    // more (1, 2, 2.5 or 5 times a power of ten) that gives the axis at most ten intervals, so
    // that its labels never run into each other.
    struct AxisRanges {
        uint32_t rpmMinimum = 0;
        uint32_t rpmMaximum = 0;
        uint32_t powerTop = 0;
        uint32_t powerStep = 0;
        uint32_t torqueTop = 0;
        uint32_t torqueStep = 0;
    };
    static AxisRanges CalcAxisRanges(double minRpm, double maxRpm, double maxPower, double maxTorque);
    static constexpr uint32_t kMostValueIntervals = 10;
    // A summary value as a whole number: not finite or below 0 gives 0, beyond 32 bits the most.
    static uint32_t ToWholeNumber(double value);

private:
    TitleBox AddSheetTexts(DynoFrame &page, const SheetMeasures &measures);
    DynoFrame *GetPage() const;
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnEraseBackground(wxEraseEvent &event);

    TitleBox m_titleBox;
};
