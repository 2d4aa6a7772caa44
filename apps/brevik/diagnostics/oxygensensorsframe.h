#pragma once
// The "Oxygen Sensors" page: which oxygen-sensor positions the engine control reports as fitted,
// the state of its two fuel systems and the oxygen-sensor monitoring test results ($01 to $0A)
// of one sensor at a time, with the explanatory graph below. The page prints its results.
#include <wx/string.h>

#include "brevik/pages/torvanechildframe.h"
#include "obdii/diagnostics/obdiio2sensorlocations.h"
#include "obdii/diagnostics/obdiio2sensortestresults.h"

class wxChoice;
class wxBoxSizer;
class wxListCtrl;
class wxScrolledWindow;
class wxSizeEvent;
class wxStaticText;
class OxygenSensorGraphPanel;

class OxygenSensorsFrame : public TorvaneChildFrame
{
public:
    // The Read O2 Sensor Test Results button.
    static constexpr wxWindowID kReadId = 10001;
    static constexpr int kPositionCount = 8;
    static constexpr int kTestRows = 10;

    OxygenSensorsFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxSize(400, 300), long style = wxDEFAULT_FRAME_STYLE);

    void OnO2SensorTestResults(ObdiiO2SensorTestResultsEvent &event) override;
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    // The printout's HTML; selects each sensor in turn and restores the selection.
    wxString BuildPrintBody();

    void ShowSensorLocations();
    void ShowTestResults();

    // The translated name of a sensor position (0 to 7) in a layout.
    static wxString PositionName(uint32_t layout, int position);
    static wxString FuelSystemText(uint32_t status);
    // "%.3f", or "-" for a number that is not finite.
    static wxString FormatTestNumber(double number);

    wxChoice *GetSensorChoice() const { return m_sensorChoice; }
    wxListCtrl *GetTestList() const { return m_testList; }
    OxygenSensorGraphPanel *GetGraphPanel() const { return m_graph; }
    // Row 0-3, column 0-3: left name, left status, right name, right status.
    wxStaticText *GetLocationText(int row, int column) const
    {
        return m_locationTexts[row * 4 + column];
    }
    wxStaticText *GetFuelSystemText(int index) const { return m_fuelTexts[index]; }
    bool HasResults() const { return m_resultsReceived; }
    // The core's status of the last locations read; 0 when it succeeded.
    uint32_t GetReadStatus() const { return m_readStatus; }

private:
    void CreateControls();
    void SetUpTestList();
    void OnReadTestResults(wxCommandEvent &event);
    void OnUpdateReadTestResults(wxUpdateUIEvent &event);
    void OnSensorSelected(wxCommandEvent &event);
    void OnUpdateSensorChoice(wxUpdateUIEvent &event);
    wxStaticText *&LocationTextOf(int position, bool status);
    // When the page is too narrow for the locations and the results side by side, the graph
    // takes the place beside the locations (the sensor choice joins the read button) and the
    // results fill the page's width below them.
    void ArrangeForWidth(int width);
    void PlaceResultsBelow(bool below);
    void OnSize(wxSizeEvent &event);
    // The changing labels keep the width of their longest text.
    void ReserveLabelWidths();

    wxStaticText *m_locationTexts[16] = {};
    wxStaticText *m_fuelTexts[2] = {};
    wxChoice *m_sensorChoice = nullptr;
    wxListCtrl *m_testList = nullptr;
    OxygenSensorGraphPanel *m_graph = nullptr;
    wxScrolledWindow *m_panel = nullptr;
    wxBoxSizer *m_topSizer = nullptr;
    wxBoxSizer *m_buttonRow = nullptr;
    wxBoxSizer *m_choiceRow = nullptr;
    wxBoxSizer *m_rightSizer = nullptr;
    wxBoxSizer *m_bottomSizer = nullptr;
    int m_sideBySideWidth = 0;
    bool m_resultsBelow = false;
    bool m_resultsReceived = false;
    uint32_t m_readStatus = 0;
    ObdiiO2SensorLocations m_locations;
    ObdiiO2SensorTestResults m_sensors[kPositionCount];

    wxDECLARE_ABSTRACT_CLASS(OxygenSensorsFrame);
    wxDECLARE_EVENT_TABLE();
};
