#pragma once
// The grid row of a picture: no text, a thumbnail painted in the row (made once per value change,
// 64 by 64), and an image file dialog on the button. A file that cannot be read still becomes the
// value (an image that is not valid); the object decides what that means.
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>

class wxImageProperty : public wxPGProperty {
    WX_PG_DECLARE_PROPERTY_CLASS(wxImageProperty)

public:
    wxImageProperty(const wxString &label = wxPG_LABEL, const wxString &name = wxPG_LABEL,
                    const wxImage &value = wxImage());
    ~wxImageProperty() override = default;

    void OnSetValue() override;
    wxString ValueToString(wxVariant &, int = 0) const override { return wxString(); }
    wxSize OnMeasureImage(int) const override { return wxSize(-1, -1); }
    bool OnEvent(wxPropertyGrid *grid, wxWindow *primary, wxEvent &event) override;
    void OnCustomPaint(wxDC &dc, const wxRect &rect, wxPGPaintData &paintData) override;

    // The file-type list of the dialog: every registered image handler in the handlers' order.
    static wxString BuildWildcard();
    // The image of the grid's row of that name; not valid when missing.
    static wxImage Get(wxPropertyGrid *grid, const wxString &name);
    const wxImage &GetThumbnail() const { return m_thumbnail; }

private:
    wxImage m_thumbnail;
};
