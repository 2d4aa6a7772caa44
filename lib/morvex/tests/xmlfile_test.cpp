// The dashboard document: real files written and read back, the hand-written fixture, every
// result code, passwords through the prompts, enciphered and plain files, and hostile input.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/codec/passworddigest.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/core/quentprompts.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/files/quentxmlfile.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// Answer and CountError are free functions that cannot reach the fixture, so the reply they give
// and the counts they keep live at namespace scope. SetUp resets all three, which keeps one test's
// prompts out of the next.
std::string g_answer;
int g_asked = 0;
int g_errors = 0;

// Gives the same reply whatever title or message it is passed, so one g_answer serves the open and
// the edit prompt alike; g_asked tells a test whether a prompt came up at all.
PString Answer(const PString &, const PString &)
{
    ++g_asked;
    return PString(Utf8ToWideString(g_answer.c_str()));
}

void CountError(const PString &, const PString &)
{
    ++g_errors;
}

// Installs a prompt table without user interaction around each test and gives the test its own
// temporary directory. The table is global state, so TearDown has to put the previous one back or
// later tests would go on calling Answer and CountError.
class QuentXmlFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        QuentPrompts prompts = QuentSilentPrompts();
        prompts.askPassword = Answer;
        prompts.showError = CountError;
        m_saved = QuentSetPrompts(prompts);
        g_answer.clear();
        g_asked = g_errors = 0;
    }
    void TearDown() override { QuentSetPrompts(m_saved); }

    PString Path(const std::string &name) const { return PString(Utf8ToWideString(m_dir.File(name).c_str())); }
    void WriteText(const std::string &name, const std::string &text) const
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so a
        // read that follows sees the whole text.
        std::ofstream(m_dir.File(name)) << text;
    }
    // Writes the text to in.mvx and returns the reader's result code; the board itself is thrown
    // away. The file stays behind until the next call overwrites it, which the password test uses
    // to load the last text again. By default neither password is asked for.
    int32_t ReadText(const std::string &text, bool askOpen = false, bool askEdit = false)
    {
        WriteText("in.mvx", text);
        Quentboard board;
        return QuentXmlFile().ReadFile(Path("in.mvx"), &board, askOpen, askEdit);
    }

    testsupport::TempDir m_dir;
    QuentPrompts m_saved;
};

// A document around one dashboard object whose children element holds the given text.
std::string Document(const std::string &children, const std::string &attributes =
                                                       "major_version=\"1\" minor_version=\"0\"")
{
    // The attribute text is inserted whole, so a caller that passes its own has to give both
    // version numbers unless their absence is what it tests. The outer object has type 1, the code
    // the reader expects for a dashboard.
    return "<?xml version=\"1.0\"?><lyx_quent_tree><lyx_quentboard " + attributes +
           "><quentboard_object><quent_object><quent_object_type>1</quent_object_type>"
           "<quent_object_properties/><quent_object_children>" +
           children + "</quent_object_children></quent_object></quentboard_object></lyx_quentboard></lyx_quent_tree>";
}

// An object of type 2 with empty properties, to be placed in the children of Document or, as one
// fault case does, where the dashboard object belongs.
std::string Layer(const std::string &children = "")
{
    return "<quent_object><quent_object_type>2</quent_object_type><quent_object_properties/>"
           "<quent_object_children>" + children + "</quent_object_children></quent_object>";
}

// The tree as text: type codes, ids and texts in pre-order.
std::string Shape(const QuentObject &object)
{
    // A dashboard with one layer that holds one text object gives
    // 1[](2[](302[title]'Engine'(),),). A comma follows each child, the last one included, so
    // expected strings end in ",)". The type code is checked before the cast because only code 302
    // is treated as a QuentText.
    std::string out = std::to_string(object.GetTypeCode());
    out += "[" + morvextest::Narrow(object.GetObjectId()) + "]";
    if (object.GetTypeCode() == 302)
        out += "'" + morvextest::Narrow(static_cast<const QuentText &>(object).GetText()) + "'";
    out += "(";
    for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling())
        out += Shape(*child) + ",";
    return out + ")";
}

TEST_F(QuentXmlFileTest, TheHandWrittenFixtureLoadsAndSurvivesASaveAndReload)
{
    std::unique_ptr<Quentboard> board(QuentLoadDashboardFile(PString(Utf8ToWideString(MORVEX_TEST_DATA_DIR "/tachometer.mvx"))));
    ASSERT_TRUE(board);
    const std::string shape = Shape(*board);
    EXPECT_EQ(shape, "1[](2[](102[panel](),302[title]'Engine'(),),2[](302[rpm]'%.0f'(),302[recording]'REC %.0f'(),),)");
    EXPECT_EQ(board->GetBackgroundColor().m_blue, 48);
    EXPECT_EQ(morvextest::Narrow(board->GetVersion()), "1.2");
    // The fixture's id is "rpm" in small letters, so a hit for "RPM" shows that ids are looked up
    // without regard to case.
    EXPECT_NE(board->FindObjectById(u"RPM"), nullptr);
    EXPECT_EQ(board->GetChildAt(0)->GetFirstChild()->GetBrush().GetColor().m_green, 60);

    ASSERT_TRUE(QuentSaveDashboardFile(board.get(), Path("saved.mvx")));
    // Loading into a second board makes sure the values compared below come from the saved file.
    // Shape covers only types, ids, texts and order, hence the separate checks of the PID and the
    // font height.
    std::unique_ptr<Quentboard> again(QuentLoadDashboardFile(Path("saved.mvx")));
    ASSERT_TRUE(again);
    EXPECT_EQ(Shape(*again), shape);
    auto rpm = static_cast<QuentText *>(again->FindObjectById(u"rpm"));
    EXPECT_EQ(morvextest::Narrow(rpm->GetObdiiValue()->GetPid()), "SAE.RPM");
    EXPECT_EQ(rpm->GetFont().GetHeight(), 24.0);
}

TEST_F(QuentXmlFileTest, WrittenFilesAreEncipheredAndPlainOnesReadAlike)
{
    Quentboard board;
    ASSERT_EQ(QuentXmlFile().WriteFile(Path("new.mvx"), &board), 0);
    std::ifstream in(m_dir.File("new.mvx"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The root element's name would stand in the raw bytes of a plain XML file, so its absence
    // shows that the writer enciphered the content.
    EXPECT_EQ(bytes.str().find("lyx_quent_tree"), std::string::npos);

    Quentboard read;
    // Both password checks are requested, yet a board without passwords must still load with code
    // 0.
    ASSERT_EQ(QuentXmlFile().ReadFile(Path("new.mvx"), &read, true, true), 0);
    // A new board starts with two layers of its own, and so does the one read into. A count of 2
    // rather than 4 shows that reading replaces the existing children instead of adding to them.
    ASSERT_EQ(read.GetChildCount(), 2u);
    EXPECT_EQ(morvextest::Narrow(read.GetChildAt(1)->GetDescription()), "Foreground");
    EXPECT_EQ(read.GetChildAt(0)->GetChildCount(), 0u);

    // A stream written into memory reads back the same way.
    PFileMemoryBuffer stream;
    ASSERT_EQ(stream.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW), PFILE_SUCCESS);
    ASSERT_TRUE(QuentSaveDashboardToStream(&board, &stream));
    // Writing leaves the position at the end of the buffer; without going back to the start the
    // loader would find nothing to read.
    stream.Seek(0, 0);
    std::unique_ptr<Quentboard> fromStream(QuentLoadDashboardFromStream(&stream));
    ASSERT_TRUE(fromStream);
    EXPECT_EQ(Shape(*fromStream), Shape(board));
}

// Pins the numbers callers depend on: 1 for a file that cannot be read or parsed, 2 for missing or
// misnamed structure, 3 for an unsupported major version, 4 for an object of another type than the
// target, 7 for a child whose type is unknown or absent, and 8 for a null board.
TEST_F(QuentXmlFileTest, EachStructuralFaultHasItsCode)
{
    struct Case {
        const char *what;
        std::string text;
        int32_t code;
    } cases[] = {
        {"fine", Document(Layer()), 0},
        {"not xml", "<lyx_quent_tree><lyx_quentboard", 1},
        {"empty file", "", 1},
        {"other root", "<quent_tree/>", 2},
        {"no dashboard element", "<lyx_quent_tree/>", 2},
        {"no minor version", Document(Layer(), "major_version=\"1\""), 2},
        {"major version 2", Document(Layer(), "major_version=\"2\" minor_version=\"0\""), 3},
        {"no quent_object", "<lyx_quent_tree><lyx_quentboard major_version=\"1\" minor_version=\"0\"><quentboard_object/></lyx_quentboard></lyx_quent_tree>", 2},
        {"dashboard stored as a layer", "<lyx_quent_tree><lyx_quentboard major_version=\"1\" minor_version=\"0\"><quentboard_object>" + Layer() + "</quentboard_object></lyx_quentboard></lyx_quent_tree>", 4},
        {"type 999", Document(Layer("<quent_object><quent_object_type>999</quent_object_type><quent_object_properties/><quent_object_children/></quent_object>")), 7},
        {"child without a type", Document("<quent_object><quent_object_properties/><quent_object_children/></quent_object>"), 7},
        {"element of another name", Document("<object><quent_object_type>2</quent_object_type><quent_object_properties/><quent_object_children/></object>"), 2},
        {"no children element", Document("<quent_object><quent_object_type>2</quent_object_type><quent_object_properties/></quent_object>"), 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadText(c.text), c.code) << c.what;
    EXPECT_EQ(QuentXmlFile().WriteFile(Path("none.mvx"), nullptr), 8);
    Quentboard board;
    EXPECT_EQ(QuentXmlFile().ReadFile(Path("missing.mvx"), &board, false, false), 1);
    // The convenience loader drops the code and reports failure as a null pointer.
    EXPECT_EQ(QuentLoadDashboardFile(Path("missing.mvx")), nullptr);
    QuentContainer container;
    WriteText("board.mvx", Document(Layer()));
    PXmlPugiXml xml;
    ASSERT_TRUE(xml.LoadFromPath(Path("board.mvx")));
    PXmlElement object = xml.FindChildElement(xml.FindChildElement(xml.FindChildElement(xml.GetRootElement(), u"lyx_quentboard"), u"quentboard_object"), u"quent_object");
    // The element found is the dashboard object of type 1, while the target is a plain container,
    // so the type check has to refuse it before any properties are applied to the wrong class.
    EXPECT_EQ(QuentXmlFile().ReadObject(xml, object, &container), 4);
}

TEST_F(QuentXmlFileTest, NestingBeyondTheLimitIsRefused)
{
    // Puts the given number of type 3 containers inside each other within one layer. Opening and
    // closing parts grow separately, so the XML stays well formed at any depth and a refusal can
    // only come from the nesting limit.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<quent_object><quent_object_type>3</quent_object_type><quent_object_properties/><quent_object_children>";
            close += "</quent_object_children></quent_object>";
        }
        return Document(Layer(open + close));
    };
    EXPECT_EQ(ReadText(nested(kQuentMaxNesting - 1)), 0);
    EXPECT_EQ(ReadText(nested(kQuentMaxNesting + 1)), 2);
    // A reader that recursed without a bound could run out of stack at this depth; the expected
    // result is the ordinary code 2.
    EXPECT_EQ(ReadText(nested(10000)), 2);
}

TEST_F(QuentXmlFileTest, PasswordsAreAskedCheckedAndStoredAsDigests)
{
    Quentboard board;
    board.SetOpenPassword(u"Open Sesame");
    board.SetEditPassword(u"editor");
    ASSERT_TRUE(QuentSaveDashboardFile(&board, Path("locked.mvx")));

    // The file holds one digest in the attribute and the property, never the clear text.
    PXmlPugiXml xml;
    // Loading through the XML class deciphers the file, so the checks below see the stored
    // attribute and property and not cipher bytes.
    ASSERT_TRUE(xml.LoadFromPath(Path("locked.mvx")));
    PXmlElement dash = xml.FindChildElement(xml.GetRootElement(), u"lyx_quentboard");
    const PString attribute = xml.GetAttributeTextOrEmpty(dash, u"open_password");
    EXPECT_TRUE(IsPasswordDigestField(attribute));
    EXPECT_EQ(attribute.Find(u"Sesame"), -1);
    PXmlElement properties = xml.FindChildElement(xml.FindChildElement(xml.FindChildElement(dash, u"quentboard_object"), u"quent_object"), u"quent_object_properties");
    EXPECT_EQ(morvextest::Narrow(xml.GetChildText(properties, u"open_password")), morvextest::Narrow(attribute));

    // Each row pairs a reply and the checks requested with the result code and the number of
    // prompts. "open sesame" gives 5 because case matters; a wrong edit password gives 6.
    struct Case {
        const char *answer;
        bool askOpen;
        bool askEdit;
        int32_t code;
        int asked;
    } cases[] = {
        {"Open Sesame", true, false, 0, 1},
        {"open sesame", true, false, 5, 1},
        {"", true, false, 5, 1},            // a cancelled prompt answers nothing
        {"wrong", false, false, 0, 0},      // not asked at all
        {"wrong", false, true, 6, 1},
    };
    for (const Case &c : cases) {
        g_answer = c.answer;
        g_asked = g_errors = 0;
        Quentboard read;
        EXPECT_EQ(QuentXmlFile().ReadFile(Path("locked.mvx"), &read, c.askOpen, c.askEdit), c.code) << c.answer;
        EXPECT_EQ(g_asked, c.asked) << c.answer;
        // A refused password must be reported exactly once, and a successful read must show no
        // error.
        EXPECT_EQ(g_errors, c.code == 0 ? 0 : 1) << c.answer;
    }

    // A clear text from an older file still matches exactly.
    g_answer = "Plain";
    EXPECT_EQ(ReadText(Document(Layer(), "major_version=\"1\" minor_version=\"0\" open_password=\"Plain\""), true), 0);
    g_answer = "plain";
    EXPECT_EQ(ReadText(Document(Layer(), "major_version=\"1\" minor_version=\"0\" open_password=\"Plain\""), true), 5);
    // in.mvx still holds the last text and the reply is still "plain", so this shows that the
    // convenience loader asks for the open password too and returns null when it is wrong.
    EXPECT_EQ(QuentLoadDashboardFile(Path("in.mvx")), nullptr);

    // The page state in a configuration file never prompts.
    g_asked = 0;
    TiXmlElement page("page");
    // The board still carries both passwords here, so the count of 0 below is not just the result
    // of having nothing to ask for.
    ASSERT_TRUE(QuentWriteDashboardToNode(&board, &page));
    auto pageXml = morvextest::Reparse(&page);
    std::unique_ptr<Quentboard> fromNode(QuentLoadDashboardFromNode(*pageXml, pageXml->GetRootElement()));
    EXPECT_TRUE(fromNode);
    EXPECT_EQ(g_asked, 0);
}

TEST_F(QuentXmlFileTest, CorruptEncipheredFilesAndHostileValuesGiveACodeOrASanePicture)
{
    Quentboard board;
    ASSERT_TRUE(QuentSaveDashboardFile(&board, Path("good.mvx")));
    std::ifstream in(m_dir.File("good.mvx"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t cut : {bytes.size() / 2, size_t(10), size_t(1)}) {
        WriteText("cut.mvx", bytes.substr(0, cut));
        Quentboard read;
        EXPECT_NE(QuentXmlFile().ReadFile(Path("cut.mvx"), &read, false, false), 0) << cut;
    }
    std::string flipped = bytes;
    // XOR with a nonzero value always changes the byte, and the length stays the same, so only the
    // content can give the damage away.
    flipped[flipped.size() / 2] ^= 0x5A;
    WriteText("flipped.mvx", flipped);
    Quentboard read;
    EXPECT_NE(QuentXmlFile().ReadFile(Path("flipped.mvx"), &read, false, false), 0);

    // Values that parse but are dangerous to draw with: NaN, numbers near the limit of double,
    // negative and vanishing dash lengths, out-of-range style codes, and format specifiers in a
    // text that is combined with a live value.
    const std::string hostileText =
        "<quent_object><quent_object_type>302</quent_object_type><quent_object_properties>"
        "<visible>yes</visible><text_position><x>nan</x><y>1e308</y></text_position>"
        "<text_string>%s%n%f</text_string><use_obdii_value>yes</use_obdii_value>"
        "<rotation_angle>1e308</rotation_angle>"
        "<text_font><font_height>1e308</font_height><font_width>-5</font_width></text_font>"
        "<text_pen><style>1</style><width>1e308</width><dash_sizes><item>-1</item><item>1e-300</item></dash_sizes>"
        "<gap_sizes><item>nan</item><item>1e-300</item></gap_sizes><opacity>255</opacity></text_pen>"
        "<text_brush><style>4</style><hatch_style>70</hatch_style><hatch_scale>nan</hatch_scale></text_brush>"
        "</quent_object_properties><quent_object_children/></quent_object>"
        "<quent_object><quent_object_type>302</quent_object_type><quent_object_properties>"
        "<visible>yes</visible><text_position><x>50</x><y>50</y></text_position><text_string>ok</text_string>"
        "<text_font><font_height>1e308</font_height><font_width>1e308</font_width></text_font>"
        "<text_brush><style>3</style><gradient_radius_1>nan</gradient_radius_1></text_brush>"
        "</quent_object_properties><quent_object_children/></quent_object>";
    WriteText("hostile.mvx", Document(Layer(hostileText) + Layer()));
    std::unique_ptr<Quentboard> hostile(QuentLoadDashboardFile(Path("hostile.mvx")));
    // Such values must not make loading fail; they have to be dealt with when the board is drawn.
    ASSERT_TRUE(hostile);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t *cr = cairo_create(surface);
    QuentRenderObject(hostile.get(), cr, 64, 64);
    // A cairo context keeps its first error and ignores drawing calls after it, so one check at
    // the end covers the whole rendering.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace
