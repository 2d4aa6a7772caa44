// Pictures: the placeholder, images stretched, mirrored and faded, the zero sizes that cannot
// carry an image, and the file form with and without pixels, hand-written and wrong-sized.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <regex>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/shapes/quentpicture.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// A width x height image: left half red, right half blue, opaque (cairo's pixel order).
void Paint(PGImage &image, int width, int height)
{
    // The ASSERT macros need a function returning void, and a failure here leaves only Paint; the
    // calling test goes on.
    ASSERT_TRUE(image.Create(width, height, PG_PIXEL_ORDER_BGRA_PREMULTIPLIED));
    // One pointer runs through the whole image, which relies on four bytes per pixel and no
    // padding between rows. Alpha is 255 throughout, so the premultiplied values equal the plain
    // ones.
    uint8_t *p = image.GetPixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, p += 4) {
            const bool left = x < width / 2;
            p[0] = left ? 0 : 255;
            p[1] = 0;
            p[2] = left ? 255 : 0;
            p[3] = 255;
        }
}

class QuentPictureTest : public testing::Test {
protected:
    void Draw(QuentObject &object, pgtest::Canvas &canvas)
    {
        // White underneath makes faded colours predictable and tells an untouched pixel from a
        // drawn one.
        canvas.Fill(1, 1, 1);
        cairo_save(canvas.cr());
        // Objects are placed in a 100 x 100 space whatever the canvas size. The save and restore
        // around the drawing keep this scale from piling up when a test draws twice on one canvas.
        cairo_scale(canvas.cr(), canvas.width() / 100.0, canvas.height() / 100.0);
        object.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
        cairo_restore(canvas.cr());
    }
    std::string File(const char *name) const { return m_dir.File(name); }
    // GoogleTest builds a new fixture for each test, so each one has its own directory and file
    // names cannot clash between tests.
    testsupport::TempDir m_dir;
};

TEST_F(QuentPictureTest, WithoutAnImageItDrawsTheDashedPlaceholder)
{
    QuentPicture picture;
    pgtest::Canvas canvas(100, 100);
    Draw(picture, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "picture_placeholder"));
}

TEST_F(QuentPictureTest, TheImageFillsTheRectangleMirroredAndFaded)
{
    QuentPicture picture;
    Paint(picture.GetImage(), 100, 50);
    picture.SetCenterPoint(PGPoint{50, 50});
    picture.SetSize(PGSize{20, 10});
    pgtest::Canvas canvas(100, 100);
    Draw(picture, canvas);
    // With its centre at 50 and a width of 20, the picture covers x from 40 to 60: 42 lies in the
    // red half, 58 in the blue half and 62 outside.
    EXPECT_EQ(canvas.At(42, 50), (pgtest::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(canvas.At(58, 50), (pgtest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(canvas.At(62, 50), (pgtest::Rgba{255, 255, 255, 255}));

    // The picture now covers x from 30 to 70 with its halves swapped, so 35 is blue and 65 is red.
    picture.SetSize(PGSize{-40, 10}); // a negative width mirrors
    picture.SetOpacity(128);
    Draw(picture, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "picture_mirrored_128"));
    const pgtest::Rgba left = canvas.At(35, 50);
    EXPECT_EQ(left.b, 255) << "blue on the left after mirroring, at half strength over white";
    // Over white, opacity 128 leaves 255 x (1 - 128 / 255) = 127 in the channels the image lacks,
    // while the channel it has stays at 255.
    EXPECT_NEAR(left.r, 127, 2);
    EXPECT_NEAR(canvas.At(65, 50).g, 127, 2);
    EXPECT_EQ(canvas.At(65, 50).r, 255);
}

TEST_F(QuentPictureTest, AZeroSideDrawsNoImageButTheChildrenAndLeavesTheContextSound)
{
    // Scaling an image to a zero side would give a matrix that cannot be inverted. Cairo answers
    // that with a lasting error, after which nothing more is drawn, so the child would be lost
    // too. Both sides are tried in turn.
    for (PGSize size : {PGSize{0, 10}, PGSize{10, 0}}) {
        QuentPicture picture;
        Paint(picture.GetImage(), 4, 4);
        picture.SetSize(size);
        auto child = new QuentRectangle;
        child->SetCenterPoint(PGPoint{80, 80});
        child->SetSize(PGSize{10, 10});
        child->GetBrush().SetColor(PGColor(0, 128, 0, 255));
        picture.AddChild(child);
        pgtest::Canvas canvas(100, 100);
        Draw(picture, canvas);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        // The centre was not set, and (30, 30) is its default, so this is where the image would
        // have shown.
        EXPECT_EQ(canvas.At(30, 30), (pgtest::Rgba{255, 255, 255, 255}));
        EXPECT_EQ(canvas.At(80, 80), (pgtest::Rgba{0, 128, 0, 255}));
        // The outline exists even for a picture without area, and the caller has to free it.
        cairo_path_t *outline = picture.GetHitPath(QuentRenderInfo(canvas.cr(), 100, 100));
        ASSERT_NE(outline, nullptr);
        cairo_path_destroy(outline);
    }
}

TEST_F(QuentPictureTest, ApplyTransformMovesTheCentreAndScalesTheSides)
{
    QuentPicture picture;
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, 5, 0);
    // Cairo applies the scale before the earlier translation. The default centre (30, 30)
    // therefore goes to x = 2 x 30 + 5 = 65 and y = 3 x 30 = 90. The sides take only the two
    // factors, so 20 x 20 becomes 40 x 60.
    cairo_matrix_scale(&matrix, 2, 3);
    picture.ApplyTransform(&matrix, 2, 3);
    EXPECT_DOUBLE_EQ(picture.GetCenterPoint().x, 65);
    EXPECT_DOUBLE_EQ(picture.GetCenterPoint().y, 90);
    EXPECT_DOUBLE_EQ(picture.GetSize().width, 40);
    EXPECT_DOUBLE_EQ(picture.GetSize().height, 60);
}

TEST_F(QuentPictureTest, FileFormWithAndWithoutPixels)
{
    QuentPicture picture;
    // Unequal sides make a swap of width and height show up.
    Paint(picture.GetImage(), 6, 4);
    picture.SetCenterPoint(PGPoint{12.5, 13.5});
    picture.SetSize(PGSize{14, 15});
    picture.SetOpacity(77);
    picture.SetFilter(3);
    auto board = morvextest::RoundTrip(picture, File("picture.mvx"));
    ASSERT_TRUE(board);
    // The cast is not checked at run time, so the type code is asserted before the picture's own
    // fields are read. The object belongs to the board, which must outlive the pointer.
    auto read = static_cast<QuentPicture *>(morvextest::FirstObject(*board));
    ASSERT_EQ(read->GetTypeCode(), 300);
    EXPECT_DOUBLE_EQ(read->GetCenterPoint().x, 12.5);
    EXPECT_DOUBLE_EQ(read->GetSize().height, 15);
    EXPECT_EQ(read->GetOpacity(), 77);
    EXPECT_EQ(read->GetFilter(), 3);
    ASSERT_EQ(read->GetImage().GetWidth(), 6);
    ASSERT_EQ(read->GetImage().GetHeight(), 4);

    QuentPicture empty;
    // A filter number without a name is still written as a valid one, "good". An empty image
    // writes no element at all.
    empty.SetFilter(42);
    TiXmlElement properties("quent_object_properties");
    empty.WriteXml(&properties);
    std::string text = morvextest::ToText(&properties);
    EXPECT_EQ(text.find("picture_image"), std::string::npos);
    EXPECT_NE(text.find("<filter>good</filter>"), std::string::npos);

    // A blob that does not match its declared size leaves the image empty: the placeholder.
    TiXmlElement withImage("quent_object_properties");
    picture.WriteXml(&withImage);
    text = morvextest::ToText(&withImage);
    // The declared width becomes 7 while the data still holds 6 x 4 pixels, so size and content
    // disagree.
    text = std::regex_replace(text, std::regex("width=\"6\""), "width=\"7\"");
    // This keeps what lies between the first ">" and the last "</", dropping the outer element,
    // because ReadFixture is given only the properties inside it.
    const std::string inner = text.substr(text.find('>') + 1, text.rfind("</") - text.find('>') - 1);
    auto wrong = morvextest::ReadFixture(300, inner, File("wrong.mvx"));
    ASSERT_TRUE(wrong);
    read = static_cast<QuentPicture *>(morvextest::FirstObject(*wrong));
    EXPECT_TRUE(read->GetImage().IsEmpty());
    // A rejected image does not stop the reading: the other properties still arrive.
    EXPECT_EQ(read->GetOpacity(), 77);
}

TEST_F(QuentPictureTest, AHandWrittenPictureReadsMissingOpacityAsZeroAndFiltersExactly)
{
    // Names are matched with their case: "bilinear" is 4, but "Bilinear" is not recognised and
    // gives 1, the same as no filter element.
    struct Case {
        const char *filter;
        int32_t read;
    } cases[] = {{"<filter>Bilinear</filter>", 1}, {"<filter>bilinear</filter>", 4}, {"", 1},
                 {"<filter>fast</filter>", 0}, {"<filter>nearest</filter>", 3}};
    for (const Case &c : cases) {
        auto board = morvextest::ReadFixture(300, std::string("<center_point><x>5</x><y>6</y></center_point>") + c.filter,
                                             File("hand.mvx"));
        ASSERT_TRUE(board);
        auto read = static_cast<QuentPicture *>(morvextest::FirstObject(*board));
        EXPECT_EQ(read->GetFilter(), c.read) << c.filter;
        // Missing values read as 0 and not as the defaults of a new picture, so a hand-written
        // file has to state opacity and size for anything to be seen.
        EXPECT_EQ(read->GetOpacity(), 0);
        EXPECT_DOUBLE_EQ(read->GetSize().width, 0);
        EXPECT_DOUBLE_EQ(read->GetCenterPoint().y, 6);
    }
}

} // namespace
