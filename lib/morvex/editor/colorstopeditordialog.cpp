/*
 * Edits a gradient's stops on a working copy. The constructor keeps the given stops in m_stops,
 * Create builds the controls and fills m_working from them, and m_stops changes again only when
 * StoreEntries copies the entries back. The list dialog base reaches the entries by index through
 * the overrides here, so m_working and the lines on screen must keep the same order. New and
 * changed stops come from the text fields through ReadFields, which refuses no text.
 */
#include "morvex/editor/colorstopeditordialog.h"

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "morvex/editor/wxarraypointdoubleeditordialog.h"
#include "morvex/quentproperties/quentfloatproperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(ColorStopEditorDialog, wxDialog);

ColorStopEditorDialog::ColorStopEditorDialog() = default;

ColorStopEditorDialog::ColorStopEditorDialog(const QuentColorStopArray &stops, wxWindow *parent, wxWindowID id,
                                             const wxString &caption, const wxPoint &position, const wxSize &size,
                                             long style)
    : m_stops(stops)
{
    Create(parent, id, caption, position, size, style);
}

// The channels are cast to int so that %d gets the type it expects. A stop of colour 255, 128, 0
// with alpha 64 gives a line that ends in "(255, 128, 0), 64]".
wxString ColorStopEditorDialog::FormatColorStop(const QuentColorStop &stop)
{
    return "[" + QuentFormatDouble(stop.offset, -1, true) + ", " +
           wxString::Format("(%d, %d, %d)", int(stop.color.m_red), int(stop.color.m_green), int(stop.color.m_blue)) +
           ", " + wxString::Format("%d", int(stop.color.m_alpha)) + "]";
}

// Text after the digits is ignored and larger numbers wrap: " 12abc" reads 12, "300" reads 44 (300
// - 256) and "-1" reads 255.
uint8_t ColorStopEditorDialog::ReadByte(const wxString &text)
{
    const std::string bytes = text.utf8_string();
    size_t at = 0;
    // The cast matters for text outside ASCII: its UTF-8 bytes can be negative as char, and
    // isspace and isdigit are undefined for such values.
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
        ++at;
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '-' || bytes[at] == '+'))
        negative = bytes[at++] == '-';
    uint64_t value = 0;
    size_t digits = 0;
    for (; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])); ++at, ++digits) {
        value = value * 10 + uint64_t(bytes[at] - '0');
        if (value > uint64_t(INT64_MAX))
            return 0; // out of range reads 0
    }
    // Empty text, a sign alone or a leading letter ends here.
    if (digits == 0)
        return 0;
    const int64_t number = negative ? -int64_t(value) : int64_t(value);
    // Going through uint64_t gives a negative number its two's complement bits, so -200 keeps 56
    // in the low byte.
    return uint8_t(uint64_t(number) & 0xFF);
}

// The order counts: SetSizeHints needs the sizer that CreateControls sets, and the stops can be
// listed only once the controls exist. They are added with byUser false, as filling the list is
// not an edit. On false no controls have been built.
bool ColorStopEditorDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                   const wxPoint &position, const wxSize &size, long style)
{
    if (!CreateDialog(parent, id, caption, position, size, style))
        return false;
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    for (uint32_t i = 0; i < m_stops.GetCount(); ++i)
        AddColorStop(m_stops.GetAt(i), false);
    return true;
}

void ColorStopEditorDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *block = new wxBoxSizer(wxVERTICAL);
    const auto label = [this](wxSizer *row, const char *text, int sides) {
        row->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(text)), 0, wxALIGN_CENTER_VERTICAL | sides, 5);
    };
    // A width of -1 leaves the box at its default width; the colour channels pass 40 instead.
    const auto field = [this](wxSizer *row, int id, int width, int sides) {
        auto *box = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
        row->Add(box, 0, wxALIGN_CENTER_VERTICAL | sides, 5);
        return box;
    };
    const int lower = wxLEFT | wxRIGHT | wxBOTTOM;
    auto *first = new wxBoxSizer(wxHORIZONTAL);
    label(first, "Offset:", wxALL);
    m_offset = field(first, kOffsetId, -1, wxALL);
    block->Add(first, 0, wxEXPAND | wxALL, 5);
    auto *second = new wxBoxSizer(wxHORIZONTAL);
    label(second, "Red:", lower);
    m_red = field(second, kRedId, 40, lower);
    label(second, "Green:", lower);
    m_green = field(second, kGreenId, 40, lower);
    label(second, "Blue:", lower);
    m_blue = field(second, kBlueId, 40, lower);
    // A channel holds at most 255, so that text is the sample for the field's width.
    for (wxTextCtrl *channel : {m_red, m_green, m_blue})
        FitFieldTo(channel, "255");
    second->Add(new wxButton(this, kPickColorId, wxGetTranslation("Pick Color")), 0, wxALIGN_CENTER_VERTICAL | lower, 5);
    block->Add(second, 0, wxEXPAND | lower, 5);
    auto *third = new wxBoxSizer(wxHORIZONTAL);
    label(third, "Opacity:", lower);
    m_opacity = field(third, kOpacityId, -1, lower);
    third->Add(new wxButton(this, kAddId, wxGetTranslation("Add Color Stop")), 0, wxALIGN_CENTER_VERTICAL | lower, 5);
    block->Add(third, 0, wxEXPAND | lower, 5);
    top->Add(block, 0, wxEXPAND, 0);
    AddListRows(top);
    SetSizer(top);
    BindListCommands();
    Bind(wxEVT_BUTTON, &ColorStopEditorDialog::OnAddColorStopClick, this, kAddId);
    Bind(wxEVT_BUTTON, &ColorStopEditorDialog::OnPickColorClick, this, kPickColorId);
}

// Gives null for an id that is not one of the five fields.
wxTextCtrl *ColorStopEditorDialog::GetField(int id) const
{
    switch (id) {
    case kOffsetId:
        return m_offset;
    case kRedId:
        return m_red;
    case kGreenId:
        return m_green;
    case kBlueId:
        return m_blue;
    case kOpacityId:
        return m_opacity;
    default:
        return nullptr;
    }
}

// Entry and line are added together, which keeps an index valid for both.
void ColorStopEditorDialog::AddColorStop(const QuentColorStop &stop, bool byUser)
{
    m_working.push_back(stop);
    AppendLine(FormatColorStop(stop), byUser);
}

// The opacity field becomes the colour's alpha. An empty byte field reads 0, so a stop added
// without an opacity is fully transparent.
QuentColorStop ColorStopEditorDialog::ReadFields() const
{
    QuentColorStop stop;
    stop.offset = wxArrayPointDoubleEditorDialog::ReadNumber(m_offset->GetValue());
    stop.color = PGColor(ReadByte(m_red->GetValue()), ReadByte(m_green->GetValue()), ReadByte(m_blue->GetValue()),
                         ReadByte(m_opacity->GetValue()));
    return stop;
}

// ChangeValue, unlike SetValue, sends no text event, so showing an entry does not look like
// typing. The index is not checked and must be below EntryCount.
void ColorStopEditorDialog::ShowEntry(size_t index)
{
    const QuentColorStop &stop = m_working[index];
    m_offset->ChangeValue(QuentFormatDouble(stop.offset, -1, true));
    m_red->ChangeValue(wxString::Format("%d", int(stop.color.m_red)));
    m_green->ChangeValue(wxString::Format("%d", int(stop.color.m_green)));
    m_blue->ChangeValue(wxString::Format("%d", int(stop.color.m_blue)));
    m_opacity->ChangeValue(wxString::Format("%d", int(stop.color.m_alpha)));
}

void ColorStopEditorDialog::SwapEntries(size_t first, size_t second)
{
    std::swap(m_working[first], m_working[second]);
}

void ColorStopEditorDialog::EraseEntry(size_t index)
{
    m_working.erase(m_working.begin() + std::ptrdiff_t(index));
}

// Replaces the whole entry with what the fields hold now, and returns the text for its line so
// that the two agree.
wxString ColorStopEditorDialog::UpdateEntry(size_t index)
{
    m_working[index] = ReadFields();
    return FormatColorStop(m_working[index]);
}

void ColorStopEditorDialog::StoreEntries()
{
    // Emptied first, so that storing twice does not double the stops.
    m_stops.RemoveAll();
    for (const QuentColorStop &stop : m_working)
        m_stops.Add(stop);
}

void ColorStopEditorDialog::OnAddColorStopClick(wxCommandEvent &)
{
    AddColorStop(ReadFields(), true);
}

// The chooser starts from the colour in the fields and writes back red, green and blue alone: the
// opacity field keeps its text. No entry changes until the fields are added or used for an update.
void ColorStopEditorDialog::OnPickColorClick(wxCommandEvent &)
{
    wxColourData data;
    data.SetColour(wxColour(ReadByte(m_red->GetValue()), ReadByte(m_green->GetValue()), ReadByte(m_blue->GetValue()),
                            255));
    wxColourDialog chooser(this, &data);
    chooser.SetTitle(wxEmptyString);
    if (chooser.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = chooser.GetColourData().GetColour();
    m_red->ChangeValue(wxString::Format("%d", int(chosen.Red())));
    m_green->ChangeValue(wxString::Format("%d", int(chosen.Green())));
    m_blue->ChangeValue(wxString::Format("%d", int(chosen.Blue())));
}
