// The unit-format settings panel in a real toolkit window: what the grid shows for a model, the
// model after each choice made through the grid's own change machinery (also through the choice
// editor itself), the editable currency symbol, the refused value's message box, translated
// headings and labels over untranslated choices, and a screenshot for review.
#include "pwidgets/unitformat/pwunitformatsettingspanel.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/odcombo.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "pwidgets/unitformat/unitformatsettings.h"
#include "testtext.h"
#include "wxtestapp.h"
#include "pgraphics/pgcontrast.h"

namespace
{

using Strings = std::vector<std::string>;

// A global, because the callback is a plain function without an object to count in. It outlives a
// single test, so SetUp sets it back to zero.
int g_callbackCount = 0;

// Handed to the panel by Attach. One call stands for one change that the model has taken.
void CountChange()
{
    ++g_callbackCount;
}

// Answers every message box with OK at once and remembers its text and caption.
class MessageBoxAnswerer : public wxModalDialogHook
{
public:
    // The hook is active from construction to destruction. A test creates it before the first
    // message box can come up, since a modal box would otherwise wait for a user.
    MessageBoxAnswerer() { Register(); }
    ~MessageBoxAnswerer() override { Unregister(); }

    // In the order of appearance: the message first, then the caption.
    std::vector<std::pair<std::string, std::string>> boxes;

protected:
    // Called by the toolkit before a modal dialog is shown. Any result other than wxID_NONE
    // becomes the result of the dialog, which is then not shown at all; wxID_NONE lets the dialog
    // come up as usual.
    int Enter(wxDialog *dialog) override
    {
        if (auto *box = dynamic_cast<wxMessageDialogBase *>(dialog)) {
            boxes.push_back({box->GetMessage().utf8_string(), box->GetTitle().utf8_string()});
            return wxID_OK;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog *) override {}
};

// A translation catalog built in memory in the toolkit's binary catalog format, so that the
// panel's texts go through real translation lookups.
std::string MakeCatalog(const std::map<std::string, std::string> &entries)
{
    // A std::map keeps its keys sorted, and the format wants the original texts in sorted order.
    // The empty key sorts first and holds the header entry, which names the character set of the
    // translations.
    std::map<std::string, std::string> all = entries;
    all[""] = "Content-Type: text/plain; charset=UTF-8\n";
    const uint32_t count = static_cast<uint32_t>(all.size());
    // The tables start behind a header of seven 4-byte words, and an entry in them takes 8 bytes:
    // length and offset. With seven texts plus the header entry, count is 8, so the originals are
    // at 28, the translations at 92 and the strings at 156.
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * count;
    uint32_t offset = translations + 8 * count;
    std::string tables;
    std::string strings;
    // Writes the lowest byte first, whatever the byte order of the machine: 28 becomes 1C 00 00
    // 00.
    auto put = [](std::string &out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string originalTable;
    std::string translationTable;
    for (const auto &[key, text] : all) {
        // The length leaves out the closing zero byte, although that byte is stored too. The
        // offset counts from the start of the whole catalog and must be noted before the string is
        // appended.
        put(originalTable, static_cast<uint32_t>(key.size()));
        put(originalTable, offset + static_cast<uint32_t>(strings.size()));
        strings += key + '\0';
    }
    // A second pass over the same map in the same order, so that entry n of this table belongs to
    // entry n of the first.
    for (const auto &[key, text] : all) {
        put(translationTable, static_cast<uint32_t>(text.size()));
        put(translationTable, offset + static_cast<uint32_t>(strings.size()));
        strings += text + '\0';
    }
    std::string out;
    for (uint32_t value : {0x950412DEu, 0u, count, originals, translations, 0u, 0u})
        put(out, value);
    // The order must match the offsets computed above: header, originals, translations, strings.
    return out + originalTable + translationTable + strings;
}

// Serves one catalog out of memory in place of the toolkit's search for catalog files.
class MemoryCatalogLoader : public wxTranslationsLoader
{
public:
    explicit MemoryCatalogLoader(std::string bytes) : m_bytes(std::move(bytes)) {}

    wxMsgCatalog *LoadCatalog(const wxString &domain, const wxString &language) override
    {
        // A null pointer tells the toolkit that there is no catalog for this language.
        if (language != "de")
            return nullptr;
        // The buffer does not own or copy the bytes but points into m_bytes, so they must stay
        // alive and unchanged while it is in use.
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(m_bytes.data(), m_bytes.size()), domain);
    }
    // Lists just the language that LoadCatalog can deliver, for any domain.
    wxArrayString GetAvailableTranslations(const wxString &) const override
    {
        wxArrayString languages;
        languages.Add("de");
        return languages;
    }

private:
    std::string m_bytes;
};

// German texts for the panel's headings, labels and messages for the length of one test.
class GermanCatalog
{
public:
    GermanCatalog()
    {
        // Both objects are created with plain new because the toolkit takes them over: SetLoader
        // the loader, and wxTranslations::Set the translations object.
        auto *translations = new wxTranslations;
        translations->SetLoader(new MemoryCatalogLoader(MakeCatalog({
            {"Units", "Einheiten"},
            {"Currency", "W\u00E4hrung"},
            {"Distance", "Entfernung"},
            {"Currency symbol", "W\u00E4hrungssymbol"},
            {"Failed to set property!", "Eigenschaft konnte nicht gesetzt werden!"},
            {"Error", "Fehler"},
            {"miles", "Meilen"},
        })));
        // The language comes before the catalog, because AddCatalog loads for the language chosen
        // by then. Without it the result would depend on the system's language.
        translations->SetLanguage("de");
        translations->AddCatalog("brevik");
        wxTranslations::Set(translations);
    }
    // Takes the translations out again and deletes them, so that later tests see the untranslated
    // keys.
    ~GermanCatalog() { wxTranslations::Set(nullptr); }
    // Not copyable: the destructor of a copy would remove the translations while the first object
    // still counts on them.
    GermanCatalog(const GermanCatalog &) = delete;
    GermanCatalog &operator=(const GermanCatalog &) = delete;
};

// Gives each test a new frame with an empty panel. Most tests then call Attach with a model of
// their own, make choices in the grid and compare grid and model.
class UnitFormatPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display the test is skipped before any window is created. TearDown runs even
        // then, which is why it checks m_frame.
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        g_callbackCount = 0;
        m_frame = new wxFrame(nullptr, wxID_ANY, "Units and formats", wxDefaultPosition,
                              wxSize(560, 720));
        // The panel is a child of the frame and is destroyed along with it, so m_panel is never
        // deleted here.
        m_panel = new PWUnitFormatSettingsPanel(m_frame, 15501, wxDefaultPosition, wxDefaultSize,
                                                wxTAB_TRAVERSAL | wxNO_BORDER);
        m_frame->Show();
    }

    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        // Destroy puts off deleting a top-level window until events are handled, so the pending
        // ones are run here and the window does not linger into the next test.
        DispatchPendingGuiEvents();
    }

    // Connects a model with the panel. The panel gets the address, so the model has to live as
    // long as choices are made in the grid.
    void Attach(UnitFormatSettings &settings)
    {
        // Set before the model, so that a callback made while the grid is being filled would be
        // counted. The first test expects none.
        m_panel->SetChangedCallback(&CountChange);
        m_panel->SetDescription("These settings control how the built-in calculated parameters "
                                "report their data; no other parameter changes.",
                                500);
        m_panel->SetSettings(&settings);
        m_frame->Layout();
        DispatchPendingGuiEvents();
    }

    wxPropertyGrid *Grid() const { return m_panel->GetPropertyGrid(); }

    // Finds a property by the setting's own name, not by its label, so it also works with
    // translations installed. Null when the grid has no such property.
    wxPGProperty *Property(const std::string &name) const
    {
        return Grid()->GetPropertyByName(wxString::FromUTF8(name));
    }

    std::string Shown(const std::string &name) const
    {
        wxPGProperty *property = Property(name);
        return property ? property->GetValueAsString(wxPG_FULL_VALUE).utf8_string() : "<none>";
    }

    // Headings with the names of their properties, in grid order.
    std::vector<std::pair<std::string, Strings>> Layout() const
    {
        std::vector<std::pair<std::string, Strings>> layout;
        // The headings are wanted too, and the default iteration leaves them out, hence
        // wxPG_ITERATE_ALL.
        for (wxPropertyGridIterator it = Grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd();
             ++it) {
            wxPGProperty *property = *it;
            // A heading is recorded by its label, which may be translated, and a property by its
            // name, which is not. A property ahead of the first heading would be passed over.
            if (property->IsCategory())
                layout.push_back({property->GetLabel().utf8_string(), {}});
            else if (!layout.empty())
                layout.back().second.push_back(property->GetName().utf8_string());
        }
        return layout;
    }

    // A choice as the user makes it: the new value runs through the grid's validation and
    // change event, as from the editor.
    bool Choose(const std::string &name, const std::string &text)
    {
        wxPGProperty *property = Property(name);
        if (!property)
            return false;
        // The editable kind takes the text itself, also one outside its choices. The fixed kind is
        // changed by the index of the choice, passed as a long.
        if (dynamic_cast<wxEditEnumProperty *>(property))
            return Grid()->ChangePropertyValue(property, wxVariant(wxString::FromUTF8(text)));
        const int index = property->GetChoices().Index(wxString::FromUTF8(text));
        // A text that is not among the choices gives a negative index. It ends here and never gets
        // to the grid, so false does not mean that the grid refused it.
        if (index < 0)
            return false;
        return Grid()->ChangePropertyValue(property, wxVariant(static_cast<long>(index)));
    }

    static std::string Current(UnitFormatSettings &settings, const std::string &name)
    {
        PString value;
        if (!settings.GetCurrentValue(Wide(name), value))
            return "<none>";
        return Utf8(value);
    }

    // Both stay null when SetUp skips the test.
    wxFrame *m_frame = nullptr;
    PWUnitFormatSettingsPanel *m_panel = nullptr;
};

TEST_F(UnitFormatPanelTest, ANewModelShowsEveryCategoryWithItsDefaults)
{
    UnitFormatSettings settings;
    Attach(settings);

    // Control ids, names and styles are checked as fixed properties of the panel, so changing one
    // of them has to be done here too.
    EXPECT_EQ(Grid()->GetId(), 32401);
    EXPECT_EQ(Grid()->GetName(), "wxPropertyGrid");
    ASSERT_NE(m_panel->GetDescription(), nullptr);
    EXPECT_EQ(m_panel->GetDescription()->GetId(), 5105);
    EXPECT_EQ(m_panel->GetName(), "panel");
    EXPECT_TRUE(m_panel->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_TRUE(Grid()->HasFlag(wxPG_SPLITTER_AUTO_CENTER));

    const auto layout = Layout();
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].first, "Units");
    EXPECT_EQ(layout[0].second.size(), 14u);
    EXPECT_EQ(layout[0].second.front(), "Distance");
    EXPECT_EQ(layout[1].first, "Date & time");
    EXPECT_EQ(layout[1].second, (Strings{"Date format", "Time format", "Start of day"}));
    EXPECT_EQ(layout[2].first, "Currency");
    EXPECT_EQ(layout[2].second, (Strings{"Currency symbol"}));

    // Runs over what the grid shows and compares each property with the model, so the expected
    // values are not written out a second time.
    for (const auto &[category, names] : layout) {
        for (const std::string &name : names) {
            SCOPED_TRACE(name);
            wxPGProperty *property = Property(name);
            ASSERT_NE(property, nullptr);
            EXPECT_EQ(Shown(name), Current(settings, name));
            EXPECT_TRUE(property->IsEnabled());
            EXPECT_TRUE(property->GetAttribute(wxPG_BOOL_USE_CHECKBOX).GetBool());
            PArrayString known;
            ASSERT_TRUE(settings.GetKnownValues(Wide(name), known));
            EXPECT_EQ(property->GetChoices().GetLabels().size(), known.GetCount());
            // The editable class derives from the fixed one, so the cast has to ask for the
            // editable one to tell them apart. "Currency symbol" is the one setting that takes
            // free text.
            const bool editable = dynamic_cast<wxEditEnumProperty *>(property) != nullptr;
            EXPECT_EQ(editable, name == "Currency symbol");
            if (!editable) {
                EXPECT_NE(dynamic_cast<wxEnumProperty *>(property), nullptr);
            }
        }
    }
    EXPECT_EQ(Shown("Start of day"), "3:00 AM");
    EXPECT_EQ(Shown("Temperature"), "\u00B0F");
    // Filling the grid is not a change by the user and must not call back.
    EXPECT_EQ(g_callbackCount, 0);
}

// The category rows read on their caption grey (the theme's own pair reads at 2.7:1).
TEST_F(UnitFormatPanelTest, TheCategoryRowsRead)
{
    // No model is attached, because the colours are set on the grid before it holds any settings.
    wxPropertyGrid *grid = m_panel->GetPropertyGrid();
    EXPECT_GE(PGContrastRatio(grid->GetCaptionForegroundColour(), grid->GetCaptionBackgroundColour()), 4.5);
}

TEST_F(UnitFormatPanelTest, EachChoiceReachesTheModelAtOnceAndCallsBackOnce)
{
    UnitFormatSettings settings;
    Attach(settings);
    // Distance comes twice, so going back to the value it started with has to count as a change as
    // well. That makes six calls for six choices.
    const std::pair<const char *, const char *> choices[] = {
        {"Distance", "km"},
        {"Temperature", "\u00B0C"},
        {"Torque", "N\u00B7m"},
        {"Start of day", "12:00 PM"},
        {"Currency symbol", "\u20AC"},
        {"Distance", "miles"},
    };
    int expectedCalls = 0;
    for (const auto &[name, value] : choices) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Choose(name, value));
        EXPECT_EQ(Current(settings, name), value);
        EXPECT_EQ(Shown(name), value);
        EXPECT_EQ(g_callbackCount, ++expectedCalls);
    }
    // A setting that was not chosen keeps its value.
    EXPECT_EQ(Current(settings, "Speed"), "mph");
}

TEST_F(UnitFormatPanelTest, AChoiceMadeInTheEditorControlReachesTheModel)
{
    UnitFormatSettings settings;
    Attach(settings);
    wxPGProperty *property = Property("Volume");
    // Selecting the property creates its editor control, and true gives it the focus. Before that
    // GetEditorControl has no combo box to offer.
    ASSERT_TRUE(Grid()->SelectProperty(property, true));
    DispatchPendingGuiEvents();
    auto *combo = dynamic_cast<wxOwnerDrawnComboBox *>(Grid()->GetEditorControl());
    ASSERT_NE(combo, nullptr);
    // SetSelection sends no event, so the one that a user's click would cause is built below,
    // carrying the same index.
    combo->SetSelection(2); // "l"
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(2);
    combo->GetEventHandler()->ProcessEvent(chosen);
    DispatchPendingGuiEvents();
    EXPECT_EQ(Current(settings, "Volume"), "l");
    // One, although the choice passes through the combo box, the grid and the panel.
    EXPECT_EQ(g_callbackCount, 1);
}

TEST_F(UnitFormatPanelTest, TypedCurrencySymbolIsStoredAndShownAgainAfterARebuild)
{
    UnitFormatSettings settings;
    Attach(settings);
    ASSERT_TRUE(Choose("Currency symbol", "CHF"));
    EXPECT_EQ(Current(settings, "Currency symbol"), "CHF");
    // Setting the same model again fills the grid anew, so the text shown afterwards has come from
    // the model and not from the earlier entry.
    m_panel->SetSettings(&settings);
    EXPECT_EQ(Shown("Currency symbol"), "CHF");
    // A fixed choice takes only its known values.
    EXPECT_FALSE(Choose("Distance", "leagues"));
    EXPECT_EQ(Current(settings, "Distance"), "miles");
}

TEST_F(UnitFormatPanelTest, AStoredValueOutsideTheChoicesShowsTheFirstAndIsKept)
{
    UnitFormatSettings settings;
    // Speed and Pressure are stored without known values and keep the built-in ones. "warp 9" is
    // not among those of Speed, while "kPa" is among those of Pressure.
    settings.ReadXml(u"<s><category name=\"Units\"><setting name=\"Speed\"><known_values/>"
                     u"<default_value/><current_value>warp 9</current_value></setting>"
                     u"<setting name=\"Pressure\"><known_values/><default_value/>"
                     u"<current_value>kPa</current_value></setting></category>"
                     u"<category name=\"Pace\"><setting name=\"Pace\"><known_values>"
                     u"<item>min/mile</item><item>min/km</item></known_values><default_value/>"
                     u"<current_value>min/km</current_value></setting></category></s>");
    Attach(settings);
    EXPECT_EQ(Shown("Speed"), "mph");
    // Showing "mph" must not write it into the model. The stored value stays until the user makes
    // a choice, as further down with "km/h".
    EXPECT_EQ(Current(settings, "Speed"), "warp 9");
    EXPECT_EQ(Shown("Pressure"), "kPa");
    // A stored category and setting of its own are shown too, after the built-in ones.
    const auto layout = Layout();
    ASSERT_EQ(layout.size(), 4u);
    // Its heading has the setting's name: the setting is still the one a change names.
    EXPECT_EQ(layout[3].first, "Pace");
    EXPECT_EQ(layout[3].second, (Strings{"Pace"}));
    EXPECT_EQ(Shown("Pace"), "min/km");
    ASSERT_TRUE(Choose("Speed", "km/h"));
    EXPECT_EQ(Current(settings, "Speed"), "km/h");
    wxPGProperty *pace = nullptr;
    // The default iteration passes over headings, so this finds the setting although its heading
    // bears the same text.
    for (wxPropertyGridIterator it = Grid()->GetIterator(); !it.AtEnd(); ++it) {
        if ((*it)->GetName() == "Pace")
            pace = *it;
    }
    ASSERT_NE(pace, nullptr);
    // Index 0 stands for "min/mile". The change must reach the setting in the model even with the
    // heading of the same name in the grid.
    ASSERT_TRUE(Grid()->ChangePropertyValue(pace, wxVariant(0L)));
    EXPECT_EQ(Current(settings, "Pace"), "min/mile");
}

TEST_F(UnitFormatPanelTest, WithoutACallbackAChangeStillReachesTheModel)
{
    UnitFormatSettings settings;
    // Calls SetSettings directly instead of Attach, so no callback is ever set and a change has to
    // work without one.
    m_panel->SetSettings(&settings);
    DispatchPendingGuiEvents();
    ASSERT_TRUE(Choose("Weight", "kg"));
    EXPECT_EQ(Current(settings, "Weight"), "kg");
    EXPECT_EQ(g_callbackCount, 0);
}

TEST_F(UnitFormatPanelTest, ARefusedValueShowsTheErrorAndTheGridKeepsTheChoice)
{
    MessageBoxAnswerer answerer;
    UnitFormatSettings settings;
    Attach(settings);
    settings.RemoveAll(); // the grid still shows the settings the model no longer has
    // Still true: the grid has accepted the value by the time the model refuses it. So the grid
    // goes on showing "km" and the message box is the user's only sign. The callback stays silent,
    // since nothing was stored.
    ASSERT_TRUE(Choose("Distance", "km"));
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].first, "Failed to set property!");
    EXPECT_EQ(answerer.boxes[0].second, "Error");
    EXPECT_EQ(Shown("Distance"), "km");
    EXPECT_EQ(g_callbackCount, 0);

    // Both texts go through the translations.
    GermanCatalog german;
    ASSERT_TRUE(Choose("Distance", "miles"));
    ASSERT_EQ(answerer.boxes.size(), 2u);
    EXPECT_EQ(answerer.boxes[1].first, "Eigenschaft konnte nicht gesetzt werden!");
    EXPECT_EQ(answerer.boxes[1].second, "Fehler");
}

TEST_F(UnitFormatPanelTest, HeadingsAndLabelsAreTranslatedAndChoicesAreNot)
{
    // In place before Attach, because the panel has to find the translations when it fills the
    // grid.
    GermanCatalog german;
    EXPECT_EQ(Utf8(UnitFormatSettings::GetCategoryLabel(u"UNITS")), "Einheiten");
    EXPECT_EQ(Utf8(UnitFormatSettings::GetSettingLabel(u"distance")), "Entfernung");
    EXPECT_EQ(Utf8(UnitFormatSettings::GetSettingLabel(u"Speed")), "Speed"); // no entry
    EXPECT_EQ(Utf8(UnitFormatSettings::GetCategoryLabel(u"Other")), "Other");
    // The empty key of a catalog holds its header entry, so an empty name must not be looked up,
    // or the header would appear as a label.
    EXPECT_EQ(Utf8(UnitFormatSettings::GetCategoryLabel(u"")), "");

    UnitFormatSettings settings;
    Attach(settings);
    const auto layout = Layout();
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].first, "Einheiten");
    EXPECT_EQ(layout[2].first, "W\u00E4hrung");
    wxPGProperty *distance = Property("Distance"); // found by the setting's own name
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->GetLabel().utf8_string(), "Entfernung");
    EXPECT_EQ(Property("Currency symbol")->GetLabel().utf8_string(), "W\u00E4hrungssymbol");
    // "miles" has a catalog entry, but choices show the values themselves.
    EXPECT_EQ(distance->GetChoices().GetLabel(0).utf8_string(), "miles");
    // The change still finds its setting, because the model is addressed by the untranslated name.
    ASSERT_TRUE(Choose("Distance", "km"));
    EXPECT_EQ(Current(settings, "Distance"), "km");
}

TEST_F(UnitFormatPanelTest, ScreenshotForReview)
{
    UnitFormatSettings settings;
    Attach(settings);
    // One choice away from the defaults, so the picture also shows a changed value.
    ASSERT_TRUE(Choose("Distance", "km"));
    // The picture is copied from the screen, so the window has to be in front and painted before
    // the copy. The rounds of events below give it time for that.
    m_frame->Raise();
    m_frame->Refresh();
    m_frame->Update();
    for (int i = 0; i < 10; ++i)
        DispatchPendingGuiEvents();

    const wxRect area = m_frame->GetScreenRect();
    wxBitmap shot(area.width, area.height);
    {
        // The inner block ends the memory DC before the bitmap is converted, because a bitmap
        // should not be used while it is selected into one.
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        ASSERT_TRUE(memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y));
    }
    const std::filesystem::path folder(BREVIK_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "unit_format_settings_panel.png").string();
    // The toolkit can write PNG only once this handler is registered, and it takes the handler
    // over.
    wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(shot.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
