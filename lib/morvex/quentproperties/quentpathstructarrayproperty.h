#pragma once
// The grid row of a path: each item written like a call ("move_to(1, 2);"), items two blanks
// apart, read back from typed text (keywords in any case; an unknown keyword or a token not wholly
// a number refuses the text; a missing last number reads 0), and the path dialog on the button.
#include <wx/propgrid/propgrid.h>

#include "morvex/quentproperties/quentvariants.h"

class QuentPathStructArrayProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(QuentPathStructArrayProperty)

public:
    QuentPathStructArrayProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
                                const QuentPathStructArray &value = QuentPathStructArray());
    ~QuentPathStructArrayProperty() override = default;

    void OnSetValue() override;
    wxString ValueToString(wxVariant &value, int flags = 0) const override;
    bool StringToValue(wxVariant &variant, const wxString &text, int flags = 0) const override;
    bool OnEvent(wxPropertyGrid *grid, wxWindow *primary, wxEvent &event) override;

    // "Precision" sets the decimals of the row's text (-1: the shortest text); other names are refused.
    bool DoSetAttribute(const wxString &name, wxVariant &value) override;

    static wxString BuildValueText(const QuentPathStructArray &items, bool stripZeros, int precision = -1);
    // The items of the grid's row of that name; empty when the row is missing or of another kind.
    static QuentPathStructArray Get(wxPropertyGrid *grid, const wxString &name);

private:
    wxString m_display;
    int m_precision = -1;
};
