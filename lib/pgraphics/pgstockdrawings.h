#pragma once
// Two fixed pictures the diagnostics pages render into images: the malfunction-indicator lamp in
// the colour of its state, with a caption under it, and the top view of a vehicle chassis with
// each tyre in a colour of its own. Both draw over the whole image in a 0-100 space; afterwards
// the image holds pixel order 4.
#include "pgraphics/pgcolor.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgtext.h"

// The lamp pictogram over the top 62 % of the image and the text fitted into the band below.
// The caller chooses the text's words, face, style, brush and pen; the rest is set here.
void DrawCheckEngineLamp(PGImage &image, PGColor lamp, PGColor background, const PGText &text);

// The chassis, front up, kept at 1 : 1.4 and centred; the tyres in the order top right, bottom
// right, bottom left, top left of the picture.
void DrawTireDisplayVehicle(PGImage &image, PGColor background, PGColor topRight,
                            PGColor bottomRight, PGColor bottomLeft, PGColor topLeft);

// The two outlines of the lamp pictogram in its own units (x 9-5185, y 0-3090): the outer one
// and the hole, wound the other way.
struct PGStockVertex {
    int x;
    int y;
};
const PGStockVertex *PGCheckEngineOuterOutline(int &count);
const PGStockVertex *PGCheckEngineInnerOutline(int &count);
