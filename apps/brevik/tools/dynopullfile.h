#pragma once
// The ".dyn" pull file: the speed samples of one pull and the user's vehicle specs as an XML
// document, written in the enciphered file container and read back from it or from plain XML.
// The mass is always stored in pounds; the page converts it for the unit it shows.
#include <cstdint>

#include "base/text/pstring.h"
#include "brevik/tools/dynoframepidarray.h"

class TiXmlDocument;

struct DynoPullSpecs {
    uint32_t dynoTime = 0;
    // 0 English, 1 metric.
    uint32_t unitSystem = 0;
    PString tireWidth;
    PString tireRatio;
    PString rimDiameter;
    PString tireDiameter;
    PString finalDriveRatio;
    PString vehicleMassPounds;
};

class DynoPullFile
{
public:
    enum LoadResult {
        kLoaded,
        // The file could not be opened or parsed.
        kUnreadable,
        // The root is missing or is not the pull file's.
        kNotAPullFile,
    };
    static constexpr int kEncipheredContainer = 1;

    // Writes the document to path in the enciphered container.
    static bool Save(const char16_t *path, const DynoFramePidArray &samples, const DynoPullSpecs &specs);
    // Replaces samples and specs only when the result is kLoaded; missing blocks and elements
    // read as empty texts and zeros.
    static LoadResult Load(const char16_t *path, DynoFramePidArray &samples, DynoPullSpecs &specs);

    // The same over a document (the caller deletes it).
    static TiXmlDocument *Write(const DynoFramePidArray &samples, const DynoPullSpecs &specs);
    static LoadResult Read(TiXmlDocument *document, DynoFramePidArray &samples, DynoPullSpecs &specs);
};
