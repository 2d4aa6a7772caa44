#pragma once
// The editor's needle tester: a check box and a slider that push one percent value into every
// object of the edited dashboard, so needles, trackers and conditions move without live data.
// Cleared, it sets every object to 0 percent; it never hands control back to live values.
#include "morvex/editor/editortoolframe.h"

class QuentObject;
class Quentboard;
class wxCheckBox;
class wxSlider;

class NeedleTesterFrame : public EditorToolFrame {
public:
    static constexpr int kWindowId = 11000;
    static constexpr int kPanelId = 11001;
    static constexpr int kSliderId = 11002;
    static constexpr int kCheckBoxId = 11003;

    explicit NeedleTesterFrame(DashEditFrame *editor);

    // Every object below the board, an object before its children; the board itself is not called.
    static void SetPercentValueRecursive(Quentboard &board, QuentObject &object, double percent);

    wxCheckBox *GetCheckBox() const { return m_enable; }
    wxSlider *GetSlider() const { return m_slider; }

private:
    void OnCheckBoxClicked(wxCommandEvent &event);
    void OnSliderUpdated(wxCommandEvent &event);
    void ApplyTestValue();

    wxCheckBox *m_enable = nullptr;
    wxSlider *m_slider = nullptr;
};
