#include "morvex/quentproperties/wximageproperty.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "pgraphics/pgfiledialog.h"
#include "pgraphics/pgimage.h"

wxPG_IMPLEMENT_PROPERTY_CLASS(wxImageProperty, wxPGProperty, TextCtrlAndButton)

namespace {

wxVariant ImageVariant(const wxImage &image)
{
    wxVariant variant;
    variant << image;
    return variant;
}

} // namespace

wxImageProperty::wxImageProperty(const wxString &label, const wxString &name, const wxImage &value)
    : wxPGProperty(label, name)
{
    SetValue(ImageVariant(value));
}

void wxImageProperty::OnSetValue()
{
    wxImage image;
    image << m_value;
    if (image.IsOk())
        m_thumbnail = image.Scale(64, 64, wxIMAGE_QUALITY_NORMAL);
}

wxString wxImageProperty::BuildWildcard()
{
    wxString all = wxGetTranslation("All Image Files|");
    wxString each;
    for (wxList::compatibility_iterator node = wxImage::GetHandlers().GetFirst(); node; node = node->GetNext()) {
        const auto *handler = static_cast<wxImageHandler *>(node->GetData());
        const wxString ext = handler->GetExtension();
        const wxString upper = ext.Upper();
        all << "*." << ext << ";";
        each << upper << " files (*." << upper << ")|*." << ext << "|";
    }
    each << "All Files (*.*)|*.*";
    all << "|";
    return all + each;
}

bool wxImageProperty::OnEvent(wxPropertyGrid *grid, wxWindow *, wxEvent &event)
{
    if (!grid->IsMainButtonEvent(event))
        return false;
    wxFileDialog dialog(grid, wxGetTranslation("Load Image File"), wxEmptyString, wxEmptyString, BuildWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    wxString path;
    if (!RunFileChooser(dialog, path))
        return false;
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_ANY);
    // A dashboard file holds pictures up to a size; a larger one would be lost when it is reopened.
    if (image.IsOk() && (image.GetWidth() > kPGMaxXmlImageSide || image.GetHeight() > kPGMaxXmlImageSide)) {
        wxMessageBox(wxString::Format(wxGetTranslation("The image is too large: a dashboard holds pictures of at "
                                                       "most %d by %d pixels."),
                                      kPGMaxXmlImageSide, kPGMaxXmlImageSide),
                     wxGetTranslation("Load Image File"), wxOK | wxICON_ERROR, grid);
        return false;
    }
    SetValueInEvent(ImageVariant(image));
    return true;
}

void wxImageProperty::OnCustomPaint(wxDC &dc, const wxRect &rect, wxPGPaintData &paintData)
{
    if (!m_thumbnail.IsOk()) {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        return;
    }
    const wxImage scaled = m_thumbnail.Scale(rect.width > 0 ? rect.width : 1, rect.height > 0 ? rect.height : 1,
                                             wxIMAGE_QUALITY_NORMAL);
    dc.DrawBitmap(wxBitmap(scaled), rect.x, rect.y, false);
    paintData.m_drawnWidth = rect.width;
}

wxImage wxImageProperty::Get(wxPropertyGrid *grid, const wxString &name)
{
    wxPGProperty *row = grid->GetProperty(name);
    wxImage image;
    if (row && !row->GetValue().IsNull())
        image << row->GetValue();
    return image;
}
