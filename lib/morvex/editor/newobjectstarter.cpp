/*
 * Gives a freshly made object its first geometry and its first children, chosen by type code. One
 * function changes the object itself, the other returns children that the caller then owns, so
 * neither attaches anything to a tree. Tick marks and needles share one start angle, which must
 * stay common to both if a new needle is to point at the start of a new scale.
 */
#include "morvex/editor/newobjectstarter.h"

#include <cmath>

#include <wx/intl.h>

#include "morvex/core/quenttypecodes.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/shapes/quentline.h"
#include "morvex/shapes/quenttext.h"

namespace {

const PGColor kFill(255, 128, 0, 255);
const PGColor kLabel(255, 255, 255, 255);
const PGColor kEdge(32, 32, 32, 255);
constexpr double kEdgeWidth = 0.2;
constexpr double kLabelHeight = 5.0;
constexpr double kNeedleLength = 38.0;
constexpr double kNeedleWidth = 1.5;
// Where a new tick marks' scale starts (degrees, screen coordinates: lower left).
constexpr double kStartAngle = 135.0;

// Sets style, colour and width together, so the look does not depend on what a new object's pen
// and brush start with.
void EdgeAndFill(QuentObject &object, PGColor fill)
{
    object.GetPen().SetStyle(QuentPen::kStyleSolid);
    object.GetPen().SetColor(kEdge);
    object.GetPen().SetWidth(kEdgeWidth);
    object.GetBrush().SetStyle(QuentBrush::kStyleSolid);
    object.GetBrush().SetColor(fill);
}

std::unique_ptr<QuentObject> TickLine()
{
    auto line = std::make_unique<QuentLine>();
    PArrayFloat64 widths;
    widths.Add(1.0);
    line->SetWidths(widths);
    EdgeAndFill(*line, kFill);
    return line;
}

std::unique_ptr<QuentObject> TickLabel()
{
    auto label = std::make_unique<QuentText>();
    label->SetText(u"%.0f");
    label->GetFont().SetHeightAndWidth(kLabelHeight, kLabelHeight);
    EdgeAndFill(*label, kLabel);
    // Has to follow EdgeAndFill, which would otherwise put the width back to 0.2.
    label->GetPen().SetWidth(0.1);
    return label;
}

std::unique_ptr<QuentObject> NeedleLine()
{
    auto line = std::make_unique<QuentLine>();
    const double radians = kStartAngle * M_PI / 180.0;
    const PGPoint centre{50.0, 50.0};
    // At 135 degrees and length 38 both offsets are about 26.87 in size, so the line runs from
    // (50, 50) to about (23.13, 76.87), which is lower left because y grows downward.
    line->SetPoints(centre, PGPoint{centre.x + kNeedleLength * std::cos(radians),
                                    centre.y + kNeedleLength * std::sin(radians)});
    PArrayFloat64 widths;
    widths.Add(kNeedleWidth);
    line->SetWidths(widths);
    EdgeAndFill(*line, kFill);
    line->SetDescription(PString(wxGetTranslation(
        "Needle at its range start (zero angle): the needle turns this line about its centre")));
    return line;
}

} // namespace

void StartNewObject(QuentObject &object)
{
    if (object.GetTypeCode() != kQuentTypeTickMarks)
        return;
    // The cast is not checked at run time; the type code test above is what makes it valid.
    auto &ticks = static_cast<QuentTickMarks &>(object);
    // Round the whole board (the parent's 0-100 square), the labels inside the ticks.
    ticks.SetCenterPoint(PGPoint{50.0, 50.0});
    ticks.SetRadii(40.0, 40.0);
    ticks.SetCircularAngles(kStartAngle, 270.0);
    ticks.SetCircularLengths(12.0, 30.0);
}

// A type without starting children gives an empty vector, not an error.
std::vector<std::unique_ptr<QuentObject>> CreateStartingChildren(int32_t type)
{
    std::vector<std::unique_ptr<QuentObject>> children;
    if (type == kQuentTypeTickMarks) {
        // Tick marks stamp their first line and text child: they come with one of each.
        children.push_back(TickLine());
        children.push_back(TickLabel());
    } else if (type == kQuentTypeNeedle) {
        children.push_back(NeedleLine());
    }
    return children;
}
