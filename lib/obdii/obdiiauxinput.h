#pragma once
// The abstract aux input (a wideband or other auxiliary sensor read beside the vehicle), as far as
// the core instance reaches it: the instance keeps the open ones, deletes the import one, and
// finds them by type id (1 Innovate MTS, 2 AEM, 3 TechEdge, 4 PLX, 5 Zeitronix, 6 Proceiver).
#include <cstdint>

class ObdiiAuxInput
{
public:
    ObdiiAuxInput() = default;
    virtual ~ObdiiAuxInput() = default;
    ObdiiAuxInput(const ObdiiAuxInput &) = delete;
    ObdiiAuxInput &operator=(const ObdiiAuxInput &) = delete;

    virtual uint32_t GetAuxInputType() = 0;
};
