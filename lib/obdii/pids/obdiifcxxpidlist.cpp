#include "obdii/pids/obdiifcxxpidlist.h"

#include "obdii/pids/obdiipid7ex_22_fcxx.h"
#include "obdii/pids/obdiipidlist.h"

namespace {

constexpr uint32_t kEcuAddresses[] = {0x7E0, 0x7E2};
constexpr uint32_t kEcuCount = sizeof(kEcuAddresses) / sizeof(kEcuAddresses[0]);
// Identifiers per ECU within one byte-count block.
constexpr uint32_t kIdsPerRun = 16;
constexpr uint16_t kFirstDataId = 0xFC00;
constexpr uint32_t kByteCounts[] = {1, 2, 4};

} // namespace

ObdiiFcxxPidRow GetObdiiFcxxPidRow(uint32_t index)
{
    uint32_t block = (index / (kIdsPerRun * kEcuCount)) % 3;
    uint32_t ecu = (index / kIdsPerRun) % kEcuCount;
    uint32_t low = index % kIdsPerRun;
    ObdiiFcxxPidRow row;
    row.EcuAddress = kEcuAddresses[ecu];
    row.DataId = static_cast<uint16_t>(kFirstDataId + block * kIdsPerRun + low);
    row.ByteCount = kByteCounts[block];
    return row;
}

PString GetObdiiFcxxPidUniqueId(const ObdiiFcxxPidRow &row)
{
    return PString::Format(u"%03X.%04X", row.EcuAddress, static_cast<uint32_t>(row.DataId));
}

PString GetObdiiFcxxPidName(const ObdiiFcxxPidRow &row)
{
    return PString::Format(u"$%03X: 0x%04X (%u-byte)", row.EcuAddress,
                           static_cast<uint32_t>(row.DataId), row.ByteCount);
}

void AppendObdiiFcxxPids(ObdiiInstance *instance, ObdiiPidList &list)
{
    for (uint32_t i = 0; i < kObdiiFcxxPidCount; ++i) {
        ObdiiFcxxPidRow row = GetObdiiFcxxPidRow(i);
        list.Add(new ObdiiPid7Ex_22_FCxx(instance, GetObdiiFcxxPidUniqueId(row),
                                         GetObdiiFcxxPidName(row), row.EcuAddress, row.DataId,
                                         row.ByteCount));
    }
}
