#pragma once
// Per-thread conversion buffers of the free Xml functions, so the GUI thread and the worker thread
// can convert texts at the same time on different documents.
#include "base/text/pstring.h"
#include "base/core/pthreaddata.h"
#include "base/text/pstringa.h"

// The buffers of one thread. A converted text stays valid until the same conversion runs again on
// the same thread.
struct TextConvBuffers
{
    PStringA toXml;        // results of ToXmlText
    PString spare;         // kept for layout; nothing uses it
    PStringA fromXmlBytes; // results of FromXmlText in the byte modes
    PString fromXml;       // results of FromXmlText in wide mode
};

class TextConvThreadData : public PThreadData
{
public:
    ~TextConvThreadData() override;

    // The process-wide instance.
    static TextConvThreadData &Instance();
    // The calling thread's buffers, made on its first use.
    TextConvBuffers &Buffers();

protected:
    void *CreateObject() override;
    void DestroyObject(void *object) override;
};
