#pragma once
// A double buffer: a memory DC over an off-screen bitmap of a target DC's rectangle. Drawing in
// the target's coordinates lands in the bitmap; destroying the buffer copies the rectangle onto
// the target in one plain copy and releases the bitmap.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

class wxMemDC : public wxMemoryDC
{
public:
    wxMemDC(wxDC &target, const wxRect &rect);
    ~wxMemDC() override;
    wxMemDC(const wxMemDC &) = delete;
    wxMemDC &operator=(const wxMemDC &) = delete;

    // The drawing so far, for a user that keeps it; valid until the buffer is destroyed.
    const wxBitmap &GetBufferBitmap() const { return m_bitmap; }

private:
    wxDC &m_target;
    wxRect m_rect;
    wxBitmap m_bitmap;
};
