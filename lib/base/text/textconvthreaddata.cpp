/*
 * Gives each thread its own conversion buffers through one process-wide object.
 */
#include "base/text/textconvthreaddata.h"

TextConvThreadData::~TextConvThreadData()
{
    // Called here because the base destructor could no longer reach this class's DestroyObject.
    DestroyAll();
}

TextConvThreadData &TextConvThreadData::Instance()
{
    static TextConvThreadData instance;
    return instance;
}

TextConvBuffers &TextConvThreadData::Buffers()
{
    return *static_cast<TextConvBuffers *>(Get());
}

void *TextConvThreadData::CreateObject()
{
    return new TextConvBuffers;
}

void TextConvThreadData::DestroyObject(void *object)
{
    delete static_cast<TextConvBuffers *>(object);
}
