/*
 * Fills a property grid from a UnitFormatSettings object and writes each edit the user makes
 * straight back into it. SetSettings stores the pointer and calls BuildGrid, which empties the
 * grid, asks the model for its categories and has AppendCategory add a heading and one drop-down
 * per setting. Each drop-down carries the setting's untranslated name as its property name, and
 * that name is how OnPropertyGridChanged finds the setting again. Create has to run before the
 * grid or the description is used, because it makes both controls.
 */
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"

#include <wx/msgdlg.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "pwidgets/unitformat/unitformatsettings.h"
#include "pgraphics/pgcontrast.h"

namespace
{

// The one setting whose value the user may type freely as well as pick.
const char16_t kCurrencySymbol[] = u"Currency symbol";

// Order is kept, so the entry at index i of the drop-down is known value i.
wxArrayString ToWxArray(const PArrayString &values)
{
    wxArrayString out;
    for (uint32_t i = 0; i < values.GetCount(); ++i)
        out.Add(values.GetAt(i)->ToWxString());
    return out;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PWUnitFormatSettingsPanel, wxPanel);

wxBEGIN_EVENT_TABLE(PWUnitFormatSettingsPanel, wxPanel)
    EVT_PG_CHANGED(PWUnitFormatSettingsPanel::kPropertyGridId,
                   PWUnitFormatSettingsPanel::OnPropertyGridChanged)
    EVT_BUTTON(PWUnitFormatSettingsPanel::kPropertyGridId, PWUnitFormatSettingsPanel::OnButton)
wxEND_EVENT_TABLE()

PWUnitFormatSettingsPanel::PWUnitFormatSettingsPanel() = default;

PWUnitFormatSettingsPanel::PWUnitFormatSettingsPanel(wxWindow *parent, wxWindowID id,
                                                     const wxPoint &position, const wxSize &size,
                                                     long style)
{
    Create(parent, id, position, size, style, "panel");
}

bool PWUnitFormatSettingsPanel::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                                       const wxSize &size, long style, const wxString &name)
{
    // Command events from the grid end here instead of reaching the page that holds the panel.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, position, size, style, name);
    // The sizer tested below is installed here, so this call has to come first; the size hints
    // then make the sizer's minimum the panel's own.
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    // Passing true to CenterSplitter turns on automatic column sizing, which works only with this
    // window style, so the style is set first.
    m_propertyGrid->SetWindowStyle(m_propertyGrid->GetWindowStyle() | wxPG_SPLITTER_AUTO_CENTER);
    m_propertyGrid->CenterSplitter(true);
    m_propertyGrid->Refresh();
    return true;
}

void PWUnitFormatSettingsPanel::CreateControls()
{
    // The panel owns the sizer and, as their parent, both controls, so nothing here is deleted by
    // hand.
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_description = new wxStaticText(this, kDescriptionId, wxGetTranslation("Static text"),
                                     wxDefaultPosition, wxDefaultSize, 0, "staticText");
    sizer->Add(m_description, 0, wxALL, 5);
    m_propertyGrid = new wxPropertyGrid(this, kPropertyGridId, wxDefaultPosition, wxSize(100, 100),
                                        wxPG_DEFAULT_STYLE | wxBORDER_SIMPLE, "wxPropertyGrid");
    // The category rows: the theme's caption text on its caption grey reads at 2.7:1.
    m_propertyGrid->SetCaptionTextColour(
        PGReadableOn(m_propertyGrid->GetCaptionForegroundColour(), m_propertyGrid->GetCaptionBackgroundColour()));
    // With proportion 1 against the description's 0, the grid takes all the height that the text
    // leaves.
    sizer->Add(m_propertyGrid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

void PWUnitFormatSettingsPanel::SetSettings(UnitFormatSettings *settings)
{
    m_settings = settings;
    BuildGrid();
}

void PWUnitFormatSettingsPanel::SetDescription(const wxString &text, int wrapWidth)
{
    // Wrap breaks the label that is set at that moment, so the text goes in first. Layout comes
    // last because the wrapped text may have another height, which changes the room left for the
    // grid.
    m_description->SetLabel(text);
    m_description->Wrap(wrapWidth);
    Layout();
}

void PWUnitFormatSettingsPanel::SetChangedCallback(PWUnitFormatSettingsChangedCallback callback)
{
    // One callback is held: a later call replaces it, and null turns the announcements off.
    m_changedCallback = callback;
}

void PWUnitFormatSettingsPanel::BuildGrid()
{
    // Clearing comes before the null test, so that taking the model away leaves an empty grid and
    // not the old rows.
    m_propertyGrid->Clear();
    if (!m_settings)
        return;
    PArrayString categories;
    m_settings->GetCategories(categories);
    for (uint32_t i = 0; i < categories.GetCount(); ++i)
        AppendCategory(categories.GetAt(i)->ToWxString());
    // This reaches only properties already in the grid, so it follows the loop.
    m_propertyGrid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    m_propertyGrid->Refresh();
}

void PWUnitFormatSettingsPanel::AppendCategory(const wxString &category)
{
    PArrayString names;
    if (!m_settings->GetSettingNames(PString(category), names))
        return;
    // Only the label is translated; the lookups in the model go on using the stored category text.
    const wxString label = UnitFormatSettings::GetCategoryLabel(PString(category)).ToWxString();
    wxPGProperty *heading = m_propertyGrid->Append(new wxPropertyCategory(label, HeadingName(label)));
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const PString &name = *names.GetAt(i);
        PArrayString known;
        PString current;
        // Each model call takes the lock for itself, so a setting listed above may be gone by now;
        // it is then left out.
        if (!m_settings->GetKnownValues(name, known) || !m_settings->GetCurrentValue(name, current))
            continue;
        const wxString settingLabel = UnitFormatSettings::GetSettingLabel(name).ToWxString();
        wxPGChoices choices(ToWxArray(known));
        wxPGProperty *property;
        // The editable kind accepts text outside the list, such as a currency symbol that is not
        // among the known values.
        if (name.CompareNoCase(kCurrencySymbol) == 0)
            property = new wxEditEnumProperty(settingLabel, name.ToWxString(), choices, wxString());
        else
            property = new wxEnumProperty(settingLabel, name.ToWxString(), choices);
        // The value is set from code after the property has joined the grid. Such a change raises
        // no changed event, so filling the grid neither writes to the model nor runs the callback.
        m_propertyGrid->AppendIn(heading, property);
        // A fixed choice keeps its first entry when no known value equals the text.
        m_propertyGrid->SetPropertyValueString(property, current.ToWxString());
        m_propertyGrid->EnableProperty(property, true);
    }
}

wxString PWUnitFormatSettingsPanel::HeadingName(const wxString &label) const
{
    // Property names must be unique in the grid, and a stored text may name a category like a
    // setting; the settings keep their names, since a change reports the setting by its name.
    wxString name = label;
    // Only the success of GetCurrentValue counts, as a test that a setting has this name. The grid
    // test alone would miss settings whose rows are added later. With a category and a setting
    // both called "Speed", the heading becomes "Speed (2)", or "Speed (3)" if that is taken too.
    PString unused;
    for (int suffix = 2; m_propertyGrid->GetPropertyByName(name) ||
                         m_settings->GetCurrentValue(PString(name), unused);
         ++suffix)
        name = wxString::Format("%s (%d)", label, suffix);
    return name;
}

void PWUnitFormatSettingsPanel::OnPropertyGridChanged(wxPropertyGridEvent &event)
{
    wxPGProperty *property = event.GetProperty();
    if (!property || !m_settings)
        return;
    const PString name(property->GetName());
    const PString value(property->GetValueAsString(wxPG_FULL_VALUE));
    // This fails only when the model has no setting of that name, for instance after its
    // RemoveAll. The model's lock has been released again by the time the callback runs.
    if (m_settings->SetCurrentValue(name, value)) {
        if (m_changedCallback)
            m_changedCallback();
        return;
    }
    wxMessageBox(wxGetTranslation("Failed to set property!"), wxGetTranslation("Error"),
                 wxOK | wxICON_ERROR | wxCENTRE, this);
}

void PWUnitFormatSettingsPanel::OnButton(wxCommandEvent &)
{
    // Button clicks inside the grid end at the panel.
}
