#include "pgraphics/pgfontcachethreaddata.h"

#include "pgraphics/pgfontcachetable.h"

namespace {

// Built before main and destroyed at exit, after every drawing thread has finished.
PGFontCacheThreadData g_fontCache;

} // namespace

PGFontCacheThreadData::~PGFontCacheThreadData()
{
    DestroyAll();
}

PGFontCacheThreadData &PGFontCacheThreadData::Instance()
{
    return g_fontCache;
}

void *PGFontCacheThreadData::CreateObject()
{
    return new PGFontCacheTable();
}

void PGFontCacheThreadData::DestroyObject(void *object)
{
    delete static_cast<PGFontCacheTable *>(object);
}
