#pragma once
// The binary interface between the core and a plug-in library: the exported functions the core
// resolves by name, the two fixed-size records they fill and the host functions the core hands
// out. Texts are NUL-terminated UTF-8, integers little-endian. This header needs nothing but the
// C library so that plug-ins (and the test plug-in) can include it on their own.
#include <cstdint>

// The only API version the core speaks.
constexpr uint32_t kObdiiPluginApiVersion = 1;

// Sizes of the text fields of the records, terminator included.
constexpr uint32_t kObdiiPluginUniqueIdSize = 64;
constexpr uint32_t kObdiiPluginNameSize = 256;
constexpr uint32_t kObdiiPluginCategorySize = 64;
constexpr uint32_t kObdiiPluginManufacturerSize = 64;
constexpr uint32_t kObdiiPluginUnitsSize = 32;
constexpr uint32_t kObdiiPluginValueTextSize = 128;

// What the plug-in's Plugin_IsPidSupported answers for a parameter it knows but cannot serve.
constexpr uint32_t kObdiiPluginPidNotSupported = 2;
// Value type of a text value; every other type is a number.
constexpr int32_t kObdiiPluginValueText = 2;

// Filled by Plugin_GetPidInfo: 520 bytes. The plug-in may leave a text without its terminator;
// the core reads each field only within its size.
struct ObdiiPluginPidInfo
{
    char uniqueId[kObdiiPluginUniqueIdSize];         // offset 0
    char name[kObdiiPluginNameSize];                 // offset 64
    char category[kObdiiPluginCategorySize];         // offset 320
    char manufacturer[kObdiiPluginManufacturerSize]; // offset 384
    char englishUnits[kObdiiPluginUnitsSize];        // offset 448
    char metricUnits[kObdiiPluginUnitsSize];         // offset 480
    int32_t englishPrecision;                        // offset 512
    int32_t metricPrecision;                         // offset 516
};
static_assert(sizeof(ObdiiPluginPidInfo) == 520, "the parameter record is 520 bytes");

// Filled by Plugin_LoggingGetPidValue: 280 bytes.
struct ObdiiPluginPidValue
{
    int32_t valueType;                          // offset 0: kObdiiPluginValueText or a number
    uint32_t timestamp;                         // offset 4: ms since the capture started
    double englishValue;                        // offset 8
    double metricValue;                         // offset 16
    char englishText[kObdiiPluginValueTextSize]; // offset 24
    char metricText[kObdiiPluginValueTextSize];  // offset 152
};
static_assert(sizeof(ObdiiPluginPidValue) == 280, "the value record is 280 bytes");

// Ids of the host functions the lookup hands out.
enum : uint32_t {
    kObdiiPluginHostSetTextSetting = 1,
    kObdiiPluginHostSetNumberSetting = 2,
    kObdiiPluginHostGetTextSetting = 3,
    kObdiiPluginHostGetNumberSetting = 4,
    kObdiiPluginHostTrace = 5,
};

extern "C" {
// The lookup gives a function of this generic type; the plug-in casts it to the type of its id.
typedef void (*ObdiiPluginHostFunction)(void);
typedef ObdiiPluginHostFunction (*ObdiiPluginHostLookupFunc)(void *context, uint32_t id);

// Host function 1: 0 stored, 1 not.
typedef uint32_t (*ObdiiPluginSetTextSettingFunc)(void *context, const char *name,
                                                  const char *key, const char *value);
// Host function 2: 0 stored, 1 not.
typedef uint32_t (*ObdiiPluginSetNumberSettingFunc)(void *context, const char *name,
                                                    const char *key, double value);
// Host function 3: 0 copied (NUL-padded to the size); 3 when the size is not above 0 or the text
// needs more than size - 2 bytes (the buffer is then left alone); 1 when there is no setting.
typedef uint32_t (*ObdiiPluginGetTextSettingFunc)(void *context, const char *name,
                                                  const char *key, char *buffer, int32_t size);
// Host function 4: 0 found, 1 not.
typedef uint32_t (*ObdiiPluginGetNumberSettingFunc)(void *context, const char *name,
                                                    const char *key, double *value);
// Host function 5: writes one trace line; 0.
typedef uint32_t (*ObdiiPluginTraceFunc)(const char *text);

// The exports, by the names in their comments.
typedef uint32_t (*ObdiiPluginGetPluginApiVersionFunc)(void);         // Plugin_GetPluginApiVersion
typedef uint32_t (*ObdiiPluginInitializeFunc)(void *context, uint32_t version,
                                              ObdiiPluginHostLookupFunc lookup); // Plugin_Initialize
typedef uint32_t (*ObdiiPluginUninitializeFunc)(void);                // Plugin_Uninitialize
typedef const char *(*ObdiiPluginGetPluginNameFunc)(void);            // Plugin_GetPluginName
typedef const char *(*ObdiiPluginGetLastErrorDescriptionFunc)(void);  // Plugin_GetLastErrorDescription
typedef uint32_t (*ObdiiPluginDisplaySettingsDialogFunc)(void);       // Plugin_DisplaySettingsDialog
typedef uint32_t (*ObdiiPluginGetPidCountFunc)(void);                 // Plugin_GetPidCount
typedef uint32_t (*ObdiiPluginGetPidInfoFunc)(uint32_t index,
                                              ObdiiPluginPidInfo *info); // Plugin_GetPidInfo
typedef uint32_t (*ObdiiPluginIsPidSupportedFunc)(const char *uniqueId); // Plugin_IsPidSupported
typedef uint32_t (*ObdiiPluginOpenConnectionFunc)(void);              // Plugin_OpenConnection
typedef uint32_t (*ObdiiPluginCloseConnectionFunc)(void);             // Plugin_CloseConnection
typedef uint32_t (*ObdiiPluginWorkerFunc)(void);                      // Plugin_Worker
typedef uint32_t (*ObdiiPluginLoggingStartFunc)(uint32_t count,
                                                const char **uniqueIds); // Plugin_LoggingStart
typedef uint32_t (*ObdiiPluginLoggingStopFunc)(void);                 // Plugin_LoggingStop
typedef uint32_t (*ObdiiPluginLoggingPauseFunc)(void);                // Plugin_LoggingPause
typedef uint32_t (*ObdiiPluginLoggingResumeFunc)(void);               // Plugin_LoggingResume
typedef uint32_t (*ObdiiPluginLoggingGetPidValueFunc)(const char *uniqueId,
                                                      ObdiiPluginPidValue *value); // Plugin_LoggingGetPidValue
}
