// The oxygen-sensor figure's test-id labels read on whatever the figure drew under them (the
// coloured time spans, the grey plot, the levels), measured in the drawn pixels at sizes whose
// labels are large enough for their stems to cover whole pixels (smaller ones blend every pixel).
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "brevik/diagnostics/oxygensensorgraphpanel.h"
#include "support/drawncontrast.h"

TEST(OxygenSensorGraphPanelTest, EveryTestIdLabelReadsOnWhatIsDrawnBehindIt)
{
    const char *labels[] = {"$01", "$02", "$03", "$04", "$05", "$06", "$07", "$08", "$09", "$0A"};
    for (const wxSize &size : {wxSize(900, 600), wxSize(1200, 800)}) {
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            OxygenSensorGraphPanel::Draw(dc, wxRect(size));
        }
        const wxImage image = bitmap.ConvertToImage();
        for (const char *label : labels) {
            const wxRect box = OxygenSensorGraphPanel::LabelBox(wxString::FromUTF8(label), size.x, size.y);
            ASSERT_FALSE(box.IsEmpty()) << label;
            EXPECT_GE(testsupport::DrawnTextContrast(image, box), kPGTextContrast)
                << label << " at " << size.x << "x" << size.y;
        }
    }
}
