/*
 * Builds the controls that describe a text file, checks them and has the file parsed into the
 * wizard. ValidateAndLoad copies the controls into the wizard's file name and text options, then
 * CheckFileHead reads the start of the file with those options, and LoadTextFile reads it whole
 * and fits the column layout to the columns found. Separately, edits to the file name or the
 * delimiter boxes run ShowProposedDecimal, which moves the decimal radio box until the user clicks
 * it. Failed checks go through Fail, which shows a message and hands back false to stop the
 * sequence.
 */
#include "brevik/logs/dataimportcsvoptionspage.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "brevik/documents/statusdialogcontext.h"
#include "brevik/logs/dataimportcaptureclaim.h"
#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimporttypepage.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/pages/filedialogrunner.h"

namespace {

constexpr int kLabelId = 5105;
constexpr int kFileNameId = 10423;
constexpr int kCommaId = 10432;
constexpr int kTabId = 10425;
constexpr int kSemicolonId = 10426;
constexpr int kSpaceId = 10427;
constexpr int kOtherId = 10428;
constexpr int kEncodingId = 10429;
constexpr int kOtherDelimiterId = 10430;
constexpr int kMergeId = 10431;
constexpr int kQualifierId = 10433;
constexpr int kDecimalId = 10434;
// The index of the comma entry in the decimal radio box; it must follow the order of the choices
// in CreateControls.
constexpr int kDecimalComma = 1;
// The loader's progress positions go to the status dialog unscaled, so both have to count on this
// scale.
constexpr int kProgressRange = 1000;

PString Tr(const wxString &text)
{
    return PString(text);
}

} // namespace

DataImportCsvOptionsPage::DataImportCsvOptionsPage(DataImportWizard *wizard)
    : wxWizardPage(wizard), m_wizard(wizard)
{
    CreateControls();
    GetSizer()->Fit(this);
}

// The handlers are bound last, once each control they read has been created.
void DataImportCsvOptionsPage::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(new wxStaticText(this, kLabelId, _("Text File:")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_fileName = new wxTextCtrl(this, kFileNameId);
    fileRow->Add(m_fileName, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *choose = new wxButton(this, kChooseId, _("C&hoose"));
    fileRow->Add(choose, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(fileRow, 0, wxEXPAND);

    auto *optionsRow = new wxBoxSizer(wxHORIZONTAL);
    auto *delimiters = new wxStaticBoxSizer(wxVERTICAL, this, _("Delimiters"));
    wxWindow *box = delimiters->GetStaticBox();
    m_comma = new wxCheckBox(box, kCommaId, _("&Comma"));
    m_comma->SetValue(true);
    m_tab = new wxCheckBox(box, kTabId, _("&Tab"));
    m_semicolon = new wxCheckBox(box, kSemicolonId, _("Se&micolon"));
    m_space = new wxCheckBox(box, kSpaceId, _("&Space"));
    for (wxCheckBox *check : {m_comma, m_tab, m_semicolon, m_space})
        delimiters->Add(check, 0, wxALL, 3);
    auto *otherRow = new wxBoxSizer(wxHORIZONTAL);
    m_other = new wxCheckBox(box, kOtherId, _("&Other:"));
    m_otherDelimiter = new wxTextCtrl(box, kOtherDelimiterId, wxEmptyString, wxDefaultPosition,
                                      wxSize(40, -1));
    // One character at most, so this box adds a single delimiter to the ticked ones.
    m_otherDelimiter->SetMaxLength(1);
    otherRow->Add(m_other, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    otherRow->Add(m_otherDelimiter, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    delimiters->Add(otherRow);
    optionsRow->Add(delimiters, 0, wxALL, 5);

    // The order is part of the stored setting: ValidateAndLoad saves the selected index plus one,
    // so UTF-8 becomes 1, UCS-2 becomes 2 and US-ASCII becomes 3.
    const wxString encodings[] = {_("Unicode (UTF-&8)"), _("Unicode (UCS-&2)"), _("US-&ASCII")};
    m_encoding = new wxRadioBox(this, kEncodingId, _("Text Encoding"), wxDefaultPosition,
                                wxDefaultSize, 3, encodings, 1, wxRA_SPECIFY_COLS);
    optionsRow->Add(m_encoding, 0, wxALL, 5);
    // ValidateAndLoad picks the qualifier from an array by this index, so both lists must keep the
    // same order.
    const wxString qualifiers[] = {_("&Double Quote"), _("S&ingle Quote"), _("Non&e")};
    m_qualifier = new wxRadioBox(this, kQualifierId, _("Text Qualifier"), wxDefaultPosition,
                                 wxDefaultSize, 3, qualifiers, 1, wxRA_SPECIFY_COLS);
    optionsRow->Add(m_qualifier, 0, wxALL, 5);
    const wxString decimals[] = {_("&Point (.)"), _("Comma (&,)")};
    m_decimal = new wxRadioBox(this, kDecimalId, _("Decimal Separator"), wxDefaultPosition,
                               wxDefaultSize, 2, decimals, 1, wxRA_SPECIFY_COLS);
    optionsRow->Add(m_decimal, 0, wxALL, 5);
    sizer->Add(optionsRow, 0, wxEXPAND);

    m_merge = new wxCheckBox(this, kMergeId, _("T&reat consecutive delimiters as one"));
    sizer->Add(m_merge, 0, wxALL, 5);
    SetSizer(sizer);

    choose->Bind(wxEVT_BUTTON, &DataImportCsvOptionsPage::OnChooseFile, this);
    // Only a click by the user raises this event. SetSelection sends none, so a proposed separator
    // does not count as the user's choice.
    m_decimal->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent &) { m_decimalChosen = true; });
    // The separator the wizard will use is shown as soon as the file is named, not chosen at
    // Next out of sight; the user's own choice stays.
    m_fileName->Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
        event.Skip();
        ShowProposedDecimal();
    });
    for (wxCheckBox *check : {m_comma, m_tab, m_semicolon, m_space, m_other})
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &event) {
            event.Skip();
            ShowProposedDecimal();
        });
    m_otherDelimiter->Bind(wxEVT_UPDATE_UI, &DataImportCsvOptionsPage::OnUpdateOtherDelimiter,
                           this);
}

wxWizardPage *DataImportCsvOptionsPage::GetPrev() const
{
    return m_wizard->GetTypePage();
}

// Without a next page wxWizard shows Finish in place of Next, so the layout page is offered for
// the text import alone.
wxWizardPage *DataImportCsvOptionsPage::GetNext() const
{
    if (m_wizard->GetImportType() != DataImportWizard::kImportTextFile)
        return nullptr;
    return m_wizard->GetCsvLayoutPage();
}

void DataImportCsvOptionsPage::OnChooseFile(wxCommandEvent &)
{
    wxFileDialog dialog(this, _("Import Text File"), wxEmptyString, wxEmptyString,
                        _("Text Files (*.csv; *.txt; *.prn)|*.csv;*.txt;*.prn|All Files (*.*)|*.*||"),
                        wxFD_OPEN);
    wxString path;
    if (!RunFileDialog(dialog, path))
        return;
    // SetValue raises wxEVT_TEXT just as typing does, so picking a file also refreshes the
    // proposed decimal separator.
    m_fileName->SetValue(path);
}

// Unticking the box greys the field but keeps its text, so the code that gathers delimiters looks
// at the checkbox before it reads the field.
void DataImportCsvOptionsPage::OnUpdateOtherDelimiter(wxUpdateUIEvent &event)
{
    event.Enable(m_other->GetValue());
}

// Returns false in every case, so a check can show its message and leave in one statement.
bool DataImportCsvOptionsPage::Fail(const wxString &message)
{
    wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, this);
    return false;
}

// Settings are stored while they are checked, so a failure leaves the earlier ones already written
// to the wizard; each run sets them again from the controls.
bool DataImportCsvOptionsPage::ValidateAndLoad()
{
    m_wizard->TextFileName() = PString(m_fileName->GetValue());
    if (m_wizard->TextFileName().IsEmpty())
        return Fail(_("You must enter a file name!"));
    CsvTextOptions &options = m_wizard->TextOptions();
    // The options live in the wizard and outlast this call, so the delimiters of an earlier
    // attempt are cleared before the ticked ones are appended. With Comma and Semicolon ticked the
    // result is the two-character string ",;".
    options.delimiters.Empty();
    if (m_comma->GetValue())
        options.delimiters.Append(u',');
    if (m_tab->GetValue())
        options.delimiters.Append(u'\t');
    if (m_semicolon->GetValue())
        options.delimiters.Append(u';');
    if (m_space->GetValue())
        options.delimiters.Append(u' ');
    if (m_other->GetValue()) {
        if (m_otherDelimiter->GetValue().empty())
            return Fail(_("You must enter an 'other' delimiter!"));
        options.delimiters.Append(PString(m_otherDelimiter->GetValue()));
    }
    if (options.delimiters.IsEmpty())
        return Fail(_("You must select one or more delimiters!"));
    const int encoding = m_encoding->GetSelection();
    if (encoding == wxNOT_FOUND)
        return Fail(_("You must select a text encoding!"));
    options.encoding = encoding + 1;
    const int qualifier = m_qualifier->GetSelection();
    if (qualifier == wxNOT_FOUND)
        return Fail(_("You must select a text qualifier!"));
    const char16_t *qualifiers[] = {u"\"", u"'", u""};
    options.qualifier = qualifiers[qualifier];
    options.mergeDelimiters = m_merge->GetValue();
    // This has to run after the options are stored, since it reads the encoding and delimiters
    // from them, and before the decimal separator is taken below, since it may still change the
    // selection.
    if (!CheckFileHead())
        return false;
    m_wizard->ImportOptions().decimal = m_decimal->GetSelection() == kDecimalComma ? u',' : u'.';
    return LoadTextFile();
}

// Runs on every edit of the file name, so a name that can't be read yet, such as a half-typed one,
// is passed over without a message and the selection stays. The delimiters come from the controls
// because the wizard's options are filled only by ValidateAndLoad.
void DataImportCsvOptionsPage::ShowProposedDecimal()
{
    if (m_decimalChosen)
        return;
    std::string head;
    if (!ReadCsvTextHead(PString(m_fileName->GetValue()), head))
        return;
    PString delimiters;
    if (m_comma->GetValue())
        delimiters.Append(u',');
    if (m_tab->GetValue())
        delimiters.Append(u'\t');
    if (m_semicolon->GetValue())
        delimiters.Append(u';');
    if (m_space->GetValue())
        delimiters.Append(u' ');
    if (m_other->GetValue())
        delimiters.Append(PString(m_otherDelimiter->GetValue()));
    m_decimal->SetSelection(
        ProposeCsvDecimalSeparator(head, delimiters) == u',' ? kDecimalComma : 0);
}

// Looks only at the start of the file, so an archive or binary file is refused before the long
// load begins.
bool DataImportCsvOptionsPage::CheckFileHead()
{
    std::string head;
    if (!ReadCsvTextHead(m_wizard->TextFileName(), head))
        return Fail(_("Failed to open text file!"));
    const CsvTextOptions &options = m_wizard->TextOptions();
    switch (CheckCsvTextHead(head.data(), head.size(), options.encoding)) {
    case CsvTextHeadCompressed:
        return Fail(_("The file is compressed (an archive or a packed file), not a text file. "
                      "Unpack it first and import the text file inside."));
    case CsvTextHeadBinary:
        return Fail(_("The file is not a text file in the chosen encoding: it holds bytes that "
                      "no text has. Choose a text file, or the encoding it was written in."));
    // Any other verdict lets the load go ahead.
    default:
        break;
    }
    // The proposal is made again with the stored delimiters, because typing in the other-delimiter
    // field alone does not refresh it.
    if (!m_decimalChosen)
        m_decimal->SetSelection(
            ProposeCsvDecimalSeparator(head, options.delimiters) == u',' ? kDecimalComma : 0);
    return true;
}

bool DataImportCsvOptionsPage::LoadTextFile()
{
    // No capture may start while the text that becomes the new log is read.
    DataImportCaptureClaim claim;
    if (!claim.IsHeld())
        return Fail(_("You must stop data logging before you can perform this action."));
    StatusDialogContext scope(Tr(_("Loading Text File Data...")), kProgressRange, 0, true);
    // The window stays responsive: the reader calls back at least every 100 ms to show the
    // progress, dispatch pending events and see a Cancel.
    auto poll = [&scope](int position) {
        scope.SetPosition(position);
        if (scope.IsCancelRequested())
            return false;
        // With true, a call made while another Yield is running returns quietly instead of raising
        // wxWidgets' recursion error.
        if (wxTheApp)
            wxTheApp->Yield(true);
        return true;
    };
    uint32_t columns = 0;
    const CsvTextLoadResult result = LoadCsvTextFile(
        m_wizard->TextFileName(), m_wizard->TextOptions(), m_wizard->TextRows(), columns, poll);
    // The count is stored whatever the result. It starts at 0, so a load that fails before setting
    // it leaves 0 in the wizard.
    m_wizard->ColumnCount() = columns;
    switch (result) {
    case CsvTextLoaded:
        // Only a complete load adapts the column layout; after a failure or a Cancel it stays as
        // it was.
        FitCsvColumnLayout(m_wizard->ColumnLayout(), columns);
        return true;
    case CsvTextOpenFailed:
        return Fail(_("Failed to open text file!"));
    case CsvTextStatFailed:
        return Fail(_("Failed to stat text file!"));
    case CsvTextBadEncoding:
        // The user sees two messages here, first the cause and then the general failure; the
        // second call supplies the return value.
        Fail(_("Unknown text encoding!"));
        return Fail(_("Failed to read text file!"));
    case CsvTextReadFailed:
        return Fail(_("Failed to read text file!"));
    case CsvTextCancelled:
        // No message, as the user asked for the stop; false still keeps the wizard on this page.
        return false;
    case CsvTextTooLarge:
        return Fail(wxString::Format(_("The file holds more than %llu cells, more than one "
                                       "import can hold. Split it into smaller files."),
                                     static_cast<unsigned long long>(kCsvTextMaxCells)));
    }
    // Reached only by a result that has no case above, which counts as a failure.
    return false;
}
