#pragma once
// The flat description of one parameter that the facade hands to the application and takes back
// from it: flags, settings and fixed-width texts, each always terminated (longer texts are cut).
#include <cstdint>

// Aux-input parameter types (10000 and above) are all described as this one.
constexpr uint32_t kObdiiPidInfoAuxInputType = 10000;

struct ObdiiPidInfoRecord
{
    // 1 when the parameter reports itself supported, else 0.
    uint32_t Supported;
    int32_t UnitSystem;
    uint32_t Type;
    int32_t MetricPrecision;
    int32_t EnglishPrecision;
    int32_t Priority;
    char16_t UniqueId[64];
    char16_t DataId[64];
    char16_t Name[128];
    char16_t Category[64];
    char16_t Manufacturer[64];
    char16_t EnglishUnits[32];
    char16_t MetricUnits[32];
};
