// The shared file forms (through the real XML back end, with hand-written elements from the
// dashboard file's element tables), the geometry helpers and the owning point and path lists.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "base/xml/xmlfunctions.h"
#include "morvex/core/quentmath.h"
#include "morvex/core/quentxml.h"
#include "morvextest.h"

namespace {

// Compares all four channels. An operator in this unnamed namespace is not found by
// argument-dependent lookup from inside gtest's templates, so the tests write the comparison out
// within EXPECT_TRUE.
bool operator==(const PGColor &a, const PGColor &b)
{
    return a.m_red == b.m_red && a.m_green == b.m_green && a.m_blue == b.m_blue && a.m_alpha == b.m_alpha;
}

// TinyXML reads the literal and Reparse turns its root element into the pugixml reader that the
// form readers take. The TinyXML document ends with this function, so the returned reader must not
// depend on it.
std::unique_ptr<PXmlPugiXml> Parse(const char *text)
{
    TiXmlDocument document;
    document.Parse(text);
    return morvextest::Reparse(document.RootElement());
}

TEST(Forms, MissingColourIsTransparentBlackAndBytesAreCut)
{
    auto xml = Parse("<p><c><red>300</red><green>2</green><blue>3</blue></c></p>");
    const PGColor missing = QuentReadColor(*xml, xml->GetRootElement(), u"none");
    EXPECT_TRUE(missing == PGColor(0, 0, 0, 0));
    const PGColor read = QuentReadColor(*xml, xml->GetRootElement(), u"c");
    // A channel keeps its low eight bits and is not limited to 255: 300 becomes 44. The element
    // has no alpha part, which reads as 0.
    EXPECT_TRUE(read == PGColor(300 & 0xff, 2, 3, 0));
}

TEST(Forms, ColourStopOpacityComesFromItsOwnElement)
{
    // The first stop has an alpha inside its colour but no opacity element; the second has an
    // opacity but no colour and stands under another element name.
    auto xml = Parse("<p><stops><color_stop><offset>25</offset><color><red>1</red><green>2</green>"
                     "<blue>3</blue><alpha>255</alpha></color></color_stop>"
                     "<other><offset>75</offset><opacity>128</opacity></other></stops></p>");
    QuentColorStopArray stops;
    QuentReadColorStops(*xml, xml->GetRootElement(), u"stops", stops);
    ASSERT_EQ(stops.GetCount(), 2u);
    EXPECT_EQ(stops.GetAt(0).offset, 25.0);
    // The alpha of 255 inside the colour is ignored, and the missing opacity gives 0.
    EXPECT_TRUE(stops.GetAt(0).color == PGColor(1, 2, 3, 0));
    EXPECT_EQ(stops.GetAt(1).offset, 75.0);
    // A missing colour reads as black, while the opacity of 128 still becomes its alpha.
    EXPECT_TRUE(stops.GetAt(1).color == PGColor(0, 0, 0, 128));

    TiXmlElement root("p");
    // Writing and reading again shows that the alpha goes out as the opacity element, the place
    // where the reader looks for it.
    QuentWriteColorStops(&root, u"stops", stops);
    auto again = morvextest::Reparse(&root);
    QuentColorStopArray back;
    QuentReadColorStops(*again, again->GetRootElement(), u"stops", back);
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_TRUE(back.GetAt(1).color == PGColor(0, 0, 0, 128));
}

TEST(Forms, ListReadersTakeEveryChildWhateverItsName)
{
    // Each list mixes expected names with foreign ones and leaves some parts empty or unreadable,
    // since the readers go by position and not by name.
    auto xml = Parse("<p><u><item>7</item><foreign>8</foreign><item>abc</item><item/></u>"
                     "<d><item>1.5</item><x>2</x><item/></d>"
                     "<pts><item><x>1</x><y>2</y></item><pt><y>3</y></pt></pts>"
                     "<path><path_item><path_type>3</path_type><path_points><item><x>1</x><y>1</y>"
                     "</item></path_points></path_item><bogus/></path></p>");
    PXmlElement root = xml->GetRootElement();
    const PArrayUint32 u = QuentReadUIntArray(*xml, root, u"u");
    ASSERT_EQ(u.GetCount(), 4u);
    EXPECT_EQ(u[0], 7u);
    EXPECT_EQ(u[1], 8u);
    // "abc" and the empty item both read as 0 and keep their places, so the later entries do not
    // move up.
    EXPECT_EQ(u[2], 0u);
    EXPECT_EQ(u[3], 0u);
    const PArrayFloat64 d = QuentReadDoubleArray(*xml, root, u"d");
    ASSERT_EQ(d.GetCount(), 3u);
    EXPECT_EQ(d[1], 2.0);
    EXPECT_EQ(d[2], 0.0);
    const wxArrayPGPoint pts = QuentReadPointArray(*xml, root, u"pts");
    ASSERT_EQ(pts.GetCount(), 2u);
    // The second point has no x element, so x falls back to 0 while y is still read.
    EXPECT_EQ(pts.Item(1).x, 0.0);
    EXPECT_EQ(pts.Item(1).y, 3.0);
    // A curve item holding one point stays as the file has it; an item without parts is type 0.
    const QuentPathStructArray path = QuentReadPathItems(*xml, root, u"path");
    ASSERT_EQ(path.GetCount(), 2u);
    EXPECT_EQ(path.Item(0).type, 3);
    EXPECT_EQ(path.Item(0).points.GetCount(), 1u);
    EXPECT_EQ(path.Item(1).type, 0);
    EXPECT_EQ(path.Item(1).points.GetCount(), 0u);
    // A list element that is absent gives an empty list, not an error.
    EXPECT_EQ(QuentReadUIntArray(*xml, root, u"missing").GetCount(), 0u);
    EXPECT_EQ(QuentReadPathItems(*xml, root, u"missing").GetCount(), 0u);
}

TEST(Forms, WritersAppendAndReadersTakeTheFirst)
{
    TiXmlElement root("p");
    QuentWritePoint(&root, u"pt", PGPoint{1, 2});
    // The second point of the same name is added beside the first one. Reading it back gives x =
    // 1, so the first wins.
    QuentWritePoint(&root, u"pt", PGPoint{3, 4});
    QuentWriteSize(&root, u"size", PGSize{5, 6});
    PArrayUint32 values;
    // The largest 32-bit unsigned value, which would be lost if the number passed through a signed
    // 32-bit type on its way.
    values.Add(4294967295u);
    values.Add(0);
    QuentWriteUIntArray(&root, u"u", values);
    wxArrayPGPoint points;
    points.Add(PGPoint{0.25, -1});
    QuentPathStructArray items;
    QuentPathStruct arc;
    arc.type = QuentPathStruct::kArcTo;
    // Point i is (i, i / 2), so the last one, at index 4, must come back as (4, 2).
    for (int i = 0; i < 5; ++i)
        arc.points.Add(PGPoint{double(i), double(i) / 2});
    items.Add(arc);
    QuentWritePathItems(&root, u"path", items);
    QuentWritePointArray(&root, u"pts", points);
    // Two points, the size, the number list, the path and the point list make six children; a
    // writer that replaced the first point would leave five.
    EXPECT_EQ(XmlCountChildElements(&root), 6);
    auto xml = morvextest::Reparse(&root);
    PXmlElement top = xml->GetRootElement();
    EXPECT_EQ(QuentReadPoint(*xml, top, u"pt").x, 1.0);
    EXPECT_EQ(QuentReadSize(*xml, top, u"size").height, 6.0);
    const PArrayUint32 u = QuentReadUIntArray(*xml, top, u"u");
    ASSERT_EQ(u.GetCount(), 2u);
    EXPECT_EQ(u[0], 4294967295u);
    const QuentPathStructArray path = QuentReadPathItems(*xml, top, u"path");
    ASSERT_EQ(path.GetCount(), 1u);
    EXPECT_EQ(path.Item(0).type, 5);
    ASSERT_EQ(path.Item(0).points.GetCount(), 5u);
    EXPECT_EQ(path.Item(0).points.Item(4).y, 2.0);
    EXPECT_EQ(QuentReadPointArray(*xml, top, u"pts").Item(0).x, 0.25);
}

TEST(Lists, CopiesAreDeepAndRemoveAtDeletesOne)
{
    wxArrayPGPoint points;
    for (int i = 0; i < 3; ++i)
        points.Add(PGPoint{double(i), 0});
    wxArrayPGPoint copy(points);
    // Changing the copy must leave the source alone, which shared point storage would not.
    copy.Item(0).x = 99;
    EXPECT_EQ(points.Item(0).x, 0.0);
    // The entries behind the removed one move up: 0, 1, 2 becomes 1, 2.
    points.RemoveAt(0);
    ASSERT_EQ(points.GetCount(), 2u);
    EXPECT_EQ(points.Item(0).x, 1.0);
    EXPECT_EQ(points.Item(1).x, 2.0);
    // An index past the end is ignored and the list stays as it is.
    points.RemoveAt(5);
    EXPECT_EQ(points.GetCount(), 2u);
    QuentPathStructArray items;
    QuentPathStruct item;
    item.type = 2;
    item.points = points;
    items.Add(item);
    // Copying the outer list must also copy each item's own point list, so the write through the
    // copy below cannot reach the source.
    QuentPathStructArray itemsCopy = items;
    itemsCopy.Item(0).points.Item(0).x = -1;
    EXPECT_EQ(items.Item(0).points.Item(0).x, 1.0);
    items.Clear();
    EXPECT_EQ(items.GetCount(), 0u);
}

TEST(Geometry, HelpersGiveTheDocumentedPoints)
{
    struct PointCase {
        PGPoint got;
        PGPoint want;
    };
    // A turn of 90 degrees takes the point right of the centre to larger y. The offset is measured
    // at right angles to the line at its end point: a line towards larger x moves by +5 in y, the
    // flag or the reverse direction flips the side, and a line of no length acts as if it pointed
    // towards larger x.
    const PointCase points[] = {
        {QuentPointAtPercent({0, 0}, {10, 20}, 50), {5, 10}},
        {QuentRotatePoint(90, {60, 50}, {50, 50}), {50, 60}},
        {QuentOffsetEndPoint({0, 0}, {10, 0}, 5, false), {10, 5}},
        {QuentOffsetEndPoint({0, 0}, {10, 0}, 5, true), {10, -5}},
        {QuentOffsetEndPoint({10, 0}, {0, 0}, 5, false), {0, -5}},
        {QuentOffsetEndPoint({0, 0}, {0, 0}, 3, false), {0, 3}},
    };
    for (const PointCase &c : points) {
        EXPECT_NEAR(c.got.x, c.want.x, 1e-6);
        EXPECT_NEAR(c.got.y, c.want.y, 1e-6);
    }
    EXPECT_DOUBLE_EQ(QuentDistance({0, 0}, {3, 4}), 5.0);
    // A vertical line has no finite slope; the helper answers with 1e7, so callers can go on
    // calculating.
    EXPECT_NEAR(QuentSlope({0, 0}, {0, 1}), 1e7, 1e-3);
    // The result is the fraction of the way along the segment and is not limited to 0 to 1: x = 15
    // on a line of length 10 gives 1.5, and x = -5 gives -0.5.
    EXPECT_NEAR(QuentProjectOnSegment({0, 0}, {10, 0}, {5, 3}), 0.5, 1e-6);
    EXPECT_NEAR(QuentProjectOnSegment({0, 0}, {10, 0}, {15, 3}), 1.5, 1e-6);
    EXPECT_NEAR(QuentProjectOnSegment({0, 0}, {10, 0}, {-5, 3}), -0.5, 1e-6);
}

} // namespace
