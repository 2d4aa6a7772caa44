// The object model: the child list, invalidation climbing to the root, visibility through
// containers and conditions, the value operations, copying and the base element.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/core/quentmath.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quenttext.h"
#include "morvextest.h"

namespace {

// Renders a dashboard once so that every flag is clear.
void Settle(Quentboard &board)
{
    // The pixels are never looked at; the surface exists because Render needs a context to draw
    // on. Starting from cleared flags means that a flag found set later must come from the step
    // under test.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t *cr = cairo_create(surface);
    board.Render(cr, 40, 40);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(QuentObject, ChildListLinksAndMoves)
{
    QuentContainer parent;
    auto a = new QuentContainer;
    auto b = new QuentContainer;
    auto c = new QuentContainer;
    parent.AddChild(a);
    parent.AddChild(b);
    parent.AddChild(c);
    EXPECT_EQ(parent.GetChildCount(), 3u);
    EXPECT_EQ(parent.GetLastChild(), c);
    EXPECT_EQ(parent.GetChildAt(1), b);
    // Indexes count from 0, so with three children index 3 is one past the end; it gives null
    // instead of failing.
    EXPECT_EQ(parent.GetChildAt(3), nullptr);

    parent.MoveChildUp(a); // already first
    parent.MoveChildDown(c); // already last
    EXPECT_EQ(parent.GetFirstChild(), a);
    // The order goes from a, b, c to b, a, c. The swap also touches c, whose previous sibling was
    // b, so links are checked in both directions along with the new head of the list.
    parent.MoveChildUp(b);
    EXPECT_EQ(parent.GetFirstChild(), b);
    EXPECT_EQ(b->GetNextSibling(), a);
    EXPECT_EQ(a->GetPreviousSibling(), b);
    EXPECT_EQ(a->GetNextSibling(), c);
    EXPECT_EQ(c->GetPreviousSibling(), a);
    EXPECT_EQ(b->GetPreviousSibling(), nullptr);

    // Removing the first child must hand the head of the list on to a and clear the parent link of
    // b.
    parent.RemoveChild(b);
    EXPECT_EQ(parent.GetFirstChild(), a);
    EXPECT_EQ(b->GetParent(), nullptr);
    QuentContainer stranger;
    parent.RemoveChild(&stranger); // not a child: nothing happens
    EXPECT_EQ(parent.GetChildCount(), 2u);
    // RemoveChild unlinks without destroying, so from then on b belongs to the test, while a and c
    // stay with the parent.
    delete b;
}

TEST(QuentObject, InvalidationClimbsAndClearingStaysLocal)
{
    Quentboard board;
    auto text = new QuentText;
    // A new board already has layers: this test uses its first child and its child at index 1
    // without adding either.
    board.GetFirstChild()->AddChild(text);
    Settle(board);
    EXPECT_FALSE(board.IsInvalid());
    EXPECT_FALSE(text->IsInvalid());

    auto inner = new QuentContainer;
    // The parent of text is the first layer, so inner becomes a sibling of text. Nothing else has
    // changed since Settle, so all four flags below come from this one AddChild.
    text->GetParent()->AddChild(inner);
    EXPECT_TRUE(inner->IsInvalid());
    EXPECT_TRUE(board.GetFirstChild()->IsInvalid());
    EXPECT_TRUE(board.GetChildAt(1)->IsInvalid()); // the layer above holds this one's image
    EXPECT_TRUE(board.IsInvalid());
    // Setting a flag climbs, clearing one does not. The layer still has to be redrawn, and a clear
    // that climbed would also wipe out requests made by siblings not yet drawn.
    inner->Invalidate(false);
    EXPECT_TRUE(board.GetFirstChild()->IsInvalid());
}

TEST(QuentObject, VisibilityThroughContainersConditionsAndLayers)
{
    Quentboard board;
    board.SetVisible(false); // the dashboard's own flag never hides its layers
    QuentObject *layer = board.GetFirstChild();
    EXPECT_TRUE(layer->IsVisible(false));

    auto box = new QuentContainer;
    auto inside = new QuentText;
    box->AddChild(inside);
    layer->AddChild(box);
    // The flag of inside itself stays set. IsVisible(false) also asks the ancestors and so finds
    // the hidden box, while IsVisible(true) looks at the object alone.
    box->SetVisible(false);
    EXPECT_FALSE(inside->IsVisible(false));
    EXPECT_TRUE(inside->IsVisible(true));

    auto condition = new QuentCondition;
    auto first = new QuentText;
    auto second = new QuentText;
    auto third = new QuentText;
    condition->AddChild(first);
    condition->AddChild(second);
    condition->AddChild(third);
    layer->AddChild(condition);
    // A condition lets one child through at a time. Nothing has been set on this one, and it shows
    // the first; the other two are hidden although their own flags were never touched.
    EXPECT_TRUE(first->IsVisible(false));
    EXPECT_FALSE(second->IsVisible(false));
    EXPECT_FALSE(third->IsVisible(false));
}

TEST(QuentObject, PidValueTextForms)
{
    // Each text is applied to a value of 10. A leading sign is an operator: "+5" gives 10 + 5 = 15
    // and "-5" gives 10 - 5 = 5, not minus five. A plain "7" replaces the value, "x" is accepted
    // and gives 0, and blanks are dropped, so " 1 2 " reads as 12.
    struct Case {
        const char16_t *text;
        double expected;
    } cases[] = {{u"+5", 15}, {u"-5", 5}, {u"* 2", 20}, {u"/4", 2.5}, {u"7", 7}, {u"x", 0}, {u" 1 2 ", 12}};
    for (const Case &c : cases) {
        // A new object for each case keeps one result from becoming the operand of the next.
        QuentText text;
        text.SetUseLiveValue(true);
        ASSERT_TRUE(text.SetNumericValue(10));
        EXPECT_TRUE(text.SetPidValue(c.text));
        EXPECT_DOUBLE_EQ(text.GetObdiiValue()->GetNumber(), c.expected) << morvextest::Narrow(c.text);
    }
    // Without a change of value type the text holds a number, and strings are refused whether they
    // come quoted or directly.
    QuentText numeric;
    EXPECT_FALSE(numeric.SetPidValue(u"\"abc\""));
    EXPECT_FALSE(numeric.SetStringValue(u"abc"));

    QuentText words;
    // With value type 3 the roles are reversed: strings are taken and numbers refused. The quotes
    // are stripped, and the closing one may be absent.
    words.SetValueType(3);
    EXPECT_TRUE(words.SetPidValue(u"\"abc\""));
    EXPECT_EQ(morvextest::Narrow(words.GetObdiiValue()->GetString()), "abc");
    EXPECT_TRUE(words.SetPidValue(u"\"xyz"));
    EXPECT_EQ(morvextest::Narrow(words.GetObdiiValue()->GetString()), "xyz");
    EXPECT_FALSE(words.SetNumericValue(3));

    QuentContainer unbound;
    EXPECT_FALSE(unbound.SetPid(u"SAE.VSS"));
    EXPECT_FALSE(unbound.SetPidValue(u"5"));
}

TEST(QuentObject, ChangesWithinTwoUnitsInTheLastPlaceDoNotInvalidate)
{
    // One representable step apart counts as equal, three steps do not. The two zeros must match
    // although their bit patterns are far apart, and -1 and 1 must differ although only the sign
    // bit separates them.
    EXPECT_TRUE(QuentDoublesEqual(1.0, std::nextafter(1.0, 2.0)));
    EXPECT_TRUE(QuentDoublesEqual(0.0, -0.0));
    EXPECT_FALSE(QuentDoublesEqual(1.0, std::nextafter(std::nextafter(std::nextafter(1.0, 2.0), 2.0), 2.0)));
    EXPECT_FALSE(QuentDoublesEqual(-1.0, 1.0));

    Quentboard board;
    auto text = new QuentText;
    board.GetFirstChild()->AddChild(text);
    // The first value is set before Settle, so that the redraw it asks for is already cleared when
    // the tiny change arrives.
    text->SetNumericValue(10);
    Settle(board);
    // The setter returns true even though nothing is invalidated: the result says that the value
    // was acceptable, not that it changed.
    EXPECT_TRUE(text->SetNumericValue(std::nextafter(10.0, 11.0)));
    EXPECT_FALSE(text->IsInvalid());
    EXPECT_DOUBLE_EQ(text->GetObdiiValue()->GetNumber(), 10.0);
    EXPECT_TRUE(text->SetNumericValue(11));
    EXPECT_TRUE(text->IsInvalid());
}

TEST(QuentObject, CopiesAreDeepAndInvalid)
{
    QuentContainer source;
    for (const char16_t *id : {u"a", u"b", u"c"}) {
        auto child = new QuentText;
        child->SetObjectId(id);
        source.AddChild(child);
    }
    source.SetDescription(u"gauges");
    // Clone returns a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<QuentObject> copy(source.Clone());
    ASSERT_EQ(copy->GetChildCount(), 3u);
    EXPECT_TRUE(copy->IsInvalid());
    EXPECT_EQ(morvextest::Narrow(copy->GetDescription()), "gauges");
    const char *ids[] = {"a", "b", "c"};
    for (uint32_t i = 0; i < 3; ++i) {
        // Different pointers with the same ids in the same order show that the children were
        // cloned, not shared. Their parent must be the copy; a link left pointing to source would
        // send invalidation up the wrong tree.
        EXPECT_NE(copy->GetChildAt(i), source.GetChildAt(i));
        EXPECT_EQ(morvextest::Narrow(copy->GetChildAt(i)->GetObjectId()), ids[i]);
        EXPECT_EQ(copy->GetChildAt(i)->GetParent(), copy.get());
    }
}

TEST(QuentObject, BaseElementWritesOnlyWhatItHas)
{
    // The base alone (a container adds its placement after these).
    TiXmlElement properties("quent_object_properties");
    QuentObject plain;
    plain.WriteXml(&properties);
    EXPECT_EQ(morvextest::ToText(&properties),
              "<quent_object_properties>\n    <visible>yes</visible>\n</quent_object_properties>\n");

    TiXmlElement empty("quent_object_properties");
    // WriteXml fills TinyXML elements while ReadXml takes another document type, so Reparse
    // carries the element from one to the other.
    auto xml = morvextest::Reparse(&empty);
    QuentObject read;
    read.ReadXml(*xml, xml->GetRootElement());
    EXPECT_FALSE(read.IsVisible(true)); // no "visible" loads an invisible object
}

} // namespace
