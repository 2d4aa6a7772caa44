#pragma once
// The store of every drawing thread's font-face cache. A thread's table and FreeType library are
// made the first time it asks for a face and last until the program ends.
#include "base/core/pthreaddata.h"

class PGFontCacheTable;

class PGFontCacheThreadData : public PThreadData {
public:
    PGFontCacheThreadData() = default;
    // Frees every thread's table (its entries and its FreeType library).
    ~PGFontCacheThreadData() override;

    // The calling thread's table, made on first use.
    PGFontCacheTable *GetTable() { return static_cast<PGFontCacheTable *>(Get()); }

    // The program's one store.
    static PGFontCacheThreadData &Instance();

protected:
    void *CreateObject() override;
    void DestroyObject(void *object) override;
};
