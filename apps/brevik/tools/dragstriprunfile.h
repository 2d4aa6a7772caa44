#pragma once
// Drag-strip run files (".drg"): an XML document whose root is the file-kind tag, holding one
// "time_slip_data" element with one element per field of the time slip. Saved inside the
// enciphered-file container; a plain XML text with the same content reads too. No toolkit here,
// so the reader can be fuzzed on its own.
#include <tinyxml.h>

#include "base/text/pstring.h"
#include "brevik/tools/dragstriptimeslip.h"

enum class DragStripRunFileStatus
{
    kOk,
    kLoadFailed,  // the file does not open or does not parse
    kInvalid,     // another root, or no "time_slip_data"
};

// Reads a loaded document into slip when its root is named fileTag (ignoring case) and it has a
// "time_slip_data" element; missing values read 0. Anything else leaves slip unchanged.
DragStripRunFileStatus ReadDragStripRun(TiXmlDocument *document, const PString &fileTag,
                                        DragStripTimeSlip &slip);
DragStripRunFileStatus LoadDragStripRunFile(const PString &path, const PString &fileTag,
                                            DragStripTimeSlip &slip);

// A new document of the run under a root named fileTag; the caller deletes it (XmlDeleteNode).
TiXmlDocument *WriteDragStripRun(const DragStripTimeSlip &slip, const PString &fileTag);
// Saves the run inside the enciphered-file container; false when the save fails.
bool SaveDragStripRunFile(const PString &path, const PString &fileTag, const DragStripTimeSlip &slip);
