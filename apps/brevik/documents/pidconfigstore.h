#pragma once
// What the worker reads of the open configuration: its per-parameter settings (the store) and the
// parameters selected for capture (the source). The configuration installs both while it is the
// program's configuration; the worker and the data server read them from their own threads.
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"

// One per-parameter setting of the open configuration.
struct PidConfigEntry
{
    PString UniqueId;
    int32_t UnitSystem = 0;
    int32_t Priority = 0; // 0: none set
};

// The open configuration's per-parameter settings (its own lock guards them; the worker thread
// calls them).
class PidConfigStore
{
public:
    virtual ~PidConfigStore() = default;
    // Replaces the entry with the same unique id (ignoring case) or appends one.
    virtual void SetPidConfig(const PidConfigEntry &entry) = 0;
    virtual uint32_t GetPidConfigCount() = 0;
    virtual PidConfigEntry GetPidConfig(uint32_t index) = 0;
};

// The installed store (not owned), or null: without one nothing is stored or re-applied.
void SetPidConfigStore(PidConfigStore *store);
PidConfigStore *GetPidConfigStore();

// The unique ids selected in the open configuration's parameter selection: the list a running
// capture is re-scoped to. The configuration installs its source (null: none, an empty list).
PArrayString GetSelectedCapturePids();
void SetSelectedCapturePidsSource(PArrayString (*source)());
