#pragma once
// The parameter list of the parameter configuration page: a virtual report list that holds no
// data. It asks its page for every cell's text and picture, and a left press on a row's picture
// (check box and support mark in the first column) toggles the row's check through the page
// without selecting the row.
#include <wx/listctrl.h>

class wxImageList;
class PidConfigFrame;

class PidConfigCheckedListCtrl : public wxListCtrl
{
public:
    static constexpr int kPictureWidth = 32;
    static constexpr int kPictureHeight = 15;
    // The pictures of the image list, by check and support state.
    enum Picture
    {
        kCheckedSupported = 0,
        kUncheckedSupported = 1,
        kCheckedUnsupported = 2,
        kUncheckedUnsupported = 3,
    };

    PidConfigCheckedListCtrl(wxWindow *parent, wxWindowID id, const wxPoint &position,
                             const wxSize &size, long style);

    // A new image list of the four pictures (32 by 15, masked) that the caller owns.
    static wxImageList *CreateImageList();
    // The picture of a row in its check and support state.
    static Picture GetPicture(bool checked, bool supported);

    // The toolkit's row area below the column headings, which receives presses and keys first.
    wxWindow *GetRowArea() const { return GetTargetWindow(); }
    // The first row whose picture holds the point (in this control's client coordinates), or -1.
    long HitTestPicture(const wxPoint &point) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    PidConfigFrame *Page() const;
    void OnLeftDown(wxMouseEvent &event);

    wxDECLARE_EVENT_TABLE();
};
