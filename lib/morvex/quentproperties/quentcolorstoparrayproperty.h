#pragma once
// The grid row of a gradient's colour stops: each stop shown as [offset, (red, green, blue),
// alpha], stops two blanks apart, read back from typed text (every token wholly a number, every
// stop complete, or the text is refused), and the colour-stop dialog on the button.
#include <wx/propgrid/propgrid.h>

#include "morvex/quentproperties/quentvariants.h"

class QuentColorStopArrayProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(QuentColorStopArrayProperty)

public:
    QuentColorStopArrayProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
                                const QuentColorStopArray &value = QuentColorStopArray());
    ~QuentColorStopArrayProperty() override = default;

    void OnSetValue() override;
    wxString ValueToString(wxVariant &value, int flags = 0) const override;
    bool StringToValue(wxVariant &variant, const wxString &text, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid *grid, wxWindow *primary, wxEvent &event) override;

    // "Precision" sets the decimals of the row's text (-1: the shortest text); other names are refused.
    bool DoSetAttribute(const wxString &name, wxVariant &value) override;

    static wxString BuildValueText(const QuentColorStopArray &stops, bool stripZeros, int precision = -1);
    // The stops of the grid's row of that name; empty when the row is missing or of another kind.
    static QuentColorStopArray Get(wxPropertyGrid *grid, const wxString &name);

private:
    wxString m_display;
    int m_precision = -1;
};
