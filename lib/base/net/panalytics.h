#pragma once
// The usage-statistics store: named counters, markers, texts, numbers, text lists and usage timers
// of the running program, kept as a "panalytics_data" XML text and posted now and then to a
// statistics server as one form field. Nothing is sent unless an upload address is set. Every
// public operation takes the store's lock, so any thread may record while the owner's timer
// drives the upload with ProcessUpload.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/parraystring.h"
#include "base/core/phashtable.h"
#include "base/core/plock.h"
#include "base/net/phttpclient.h"
#include "base/text/pstring.h"

class PFileTemporary;
class PHttpFile;

// One named statistic; its type says which of value, text and list it uses.
struct PAnalyticsItem {
    PString name;
    int32_t type = 0;
    uint32_t value = 0;
    PString text;
    PArrayString list;
};

class PAnalytics {
public:
    enum ItemType : int32_t {
        ItemCounter = 1,
        ItemIncremental = 2,
        ItemString = 3,
        ItemNumber = 4,
        ItemStringList = 5,
    };

    static constexpr uint64_t kMinUploadIntervalMs = 86400000; // one day between successes
    static constexpr uint64_t kRetryIntervalMs = 600000;       // ten minutes between attempts
    // A timer tick further than this from the previous one is a gap (start, sleep), not usage.
    static constexpr uint64_t kMaxTimerStepSeconds = 30;
    static constexpr uint32_t kResponseBlockBytes = 4096;

    // UTC milliseconds since 1970; GetSystemTimeMs unless replaced.
    using Clock = std::function<int64_t()>;

    PAnalytics();
    PAnalytics(const PAnalytics &) = delete;
    PAnalytics &operator=(const PAnalytics &) = delete;
    virtual ~PAnalytics();

    // Forgets every item, timer, setting and time stamp and abandons a running upload.
    void Clear();

    // Stored upper-case without braces ("{ab-12}" becomes "AB-12").
    void SetInstallationId(const PString &id);
    void SetProductName(const PString &name);
    // The address the statistics are posted to; empty (the default) sends nothing.
    void SetUploadPath(const PString &url);

    void SetCounterAtLeast(const PString &name, uint32_t n);
    // Adds n, wrapping at 2^32; counts as a change even for 0.
    void IncrementCounter(const PString &name, uint32_t n);
    bool HasItem(const PString &name);
    void AddIncrementalCounter(const PString &name);
    void SetString(const PString &name, const PString &text);
    void SetNumber(const PString &name, uint32_t n);
    // Appends text unless the list already holds it (letter case counts).
    void AddStringToList(const PString &name, const PString &text);
    // The next upload may go at once.
    void ResetUploadTimes();

    // A timer accumulates its running seconds in the counter of the same name, provided
    // UpdateTimer is called at least every 30 seconds.
    void AddTimer(const PString &name);
    void UpdateTimer(const PString &name);
    // Starts the timer's count afresh: the time since its last tick is not added.
    void RestartTimer(const PString &name);

    bool SaveToXml(PString &out);
    // Clear, then read the text; false (and an empty store) when it is not a revision-1
    // "panalytics_data" document.
    bool LoadFromXml(const PString &text);

    // One step of the upload: continues a running one, or starts one when it is due.
    void ProcessUpload();

    // Read access for the owner and for tests.
    bool GetItem(const PString &name, PAnalyticsItem &copy);
    bool IsUploading();
    bool HasChanged();
    uint64_t GetLastUpdatedUtcMs();
    uint64_t GetLastUploadUtcMs();
    uint64_t GetLastAttemptUtcMs();
    PString GetInstallationId();
    PString GetProductName();

    // Replaces the clock used for every time stamp and interval (tests); null restores the
    // system clock.
    void SetClock(Clock clock);

private:
    struct Timer {
        PString name;
        uint64_t lastTickSeconds = 0;
    };
    // How many strings of a list went out with the running upload.
    struct SentList {
        PString name;
        uint32_t count = 0;
    };

    uint64_t Now() const;
    PAnalyticsItem *FindOrAddItem(const PString &name, bool create, int32_t type);
    void MarkChanged();
    void RemoveItemsOfType(int32_t type);
    void RemoveSentListStrings();
    void DeleteItems();
    void DeleteTimers();
    void AddElapsedSeconds(Timer &timer);
    void StartUploadIfDue();
    void ContinueUpload();
    void FinishUpload();
    void DropResponse();

    PLock m_lock;
    PHashTable m_items;
    uint64_t m_minUploadIntervalMs = kMinUploadIntervalMs;
    uint64_t m_retryIntervalMs = kRetryIntervalMs;
    PHashTable m_timers;
    PString m_uploadUrl;
    PHttpClient m_httpClient;
    bool m_uploading = false;
    uint64_t m_lastAttemptUtcMs = 0;
    // Declared after the client: the response file lets go of the client when it is destroyed.
    std::unique_ptr<PHttpFile> m_responseFile;
    std::unique_ptr<PFileTemporary> m_responseCopy;
    bool m_changed = false;
    uint64_t m_lastUpdatedUtcMs = 0;
    uint64_t m_lastUploadUtcMs = 0;
    PString m_installationId;
    PString m_productName;
    std::vector<SentList> m_sentLists;
    Clock m_clock;
};
