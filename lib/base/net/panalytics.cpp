/*
 * Keeps named statistics in a hash table of heap items and posts them as one XML form field.
 * Recording methods find or create an item by name and, when a value really moves, call
 * MarkChanged, whose stamp decides whether an upload is due. ProcessUpload must be called
 * repeatedly: StartUploadIfDue sends a snapshot, ContinueUpload advances the exchange by one small
 * step per call, and FinishUpload judges the answer. Several methods call other public ones while
 * holding m_lock, so that lock has to be re-entrant. Private helpers take no lock themselves and
 * rely on their caller's.
 */
#include "base/net/panalytics.h"

#include "base/core/pclock.h"
#include "base/core/pscopedlock.h"
#include "base/files/pfiletemporary.h"
#include "base/net/phttpfile.h"
#include "base/net/phttprequest.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"

namespace {

// LoadFromXml compares the root name and the revision exactly, so changing either one makes texts
// stored earlier load as an empty store.
const char16_t kRootName[] = u"panalytics_data";
const char16_t kRevision[] = u"1";
const char16_t kListName[] = u"panalytics_data_list";
const char16_t kFormField[] = u"panalytics_data";

// These names are also matched one by one in LoadFromXml; a new type needs an entry in both
// places. Null for an unknown type makes SaveToXml leave that item out.
const char16_t *ElementNameOfType(int32_t type)
{
    switch (type) {
    case PAnalytics::ItemCounter:
        return u"counter";
    case PAnalytics::ItemIncremental:
        return u"incremental";
    case PAnalytics::ItemString:
        return u"generic_string";
    case PAnalytics::ItemNumber:
        return u"generic_number";
    case PAnalytics::ItemStringList:
        return u"string_array";
    default:
        return nullptr;
    }
}

PString DecimalText(uint64_t value)
{
    // The largest 64-bit value has 20 digits, so 24 units hold it with its terminator. Digits are
    // written backwards from the end: 507 puts 7 at index 22, 0 at 21 and 5 at 20, and the text
    // starts at 20.
    char16_t digits[24];
    int at = 23;
    digits[at] = 0;
    // The test comes after the first digit so that 0 gives "0" and not an empty text.
    do {
        digits[--at] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return PString(digits + at);
}

} // namespace

PAnalytics::PAnalytics()
{
    Clear();
}

PAnalytics::~PAnalytics()
{
    // The tables hold plain pointers, so the items and timers have to be deleted here by hand.
    Clear();
}

// Read with m_lock held, because SetClock may replace m_clock from another thread. A clock before
// 1970 counts as 0, which keeps the unsigned comparisons of time stamps meaningful.
uint64_t PAnalytics::Now() const
{
    const int64_t now = m_clock ? m_clock() : GetSystemTimeMs();
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

void PAnalytics::SetClock(Clock clock)
{
    PScopedLock lock(m_lock);
    m_clock = std::move(clock);
}

// The table stores void pointers and cannot destroy the items, so they are deleted before the
// entries go. The walk ends at the first null value, which is why null must not be inserted.
void PAnalytics::DeleteItems()
{
    uint32_t bucket = 0, index = 0;
    for (void *value = m_items.GetFirstValue(bucket, index); value;
         value = m_items.GetNextValue(bucket, index))
        delete static_cast<PAnalyticsItem *>(value);
    m_items.RemoveAll();
}

void PAnalytics::DeleteTimers()
{
    uint32_t bucket = 0, index = 0;
    for (void *value = m_timers.GetFirstValue(bucket, index); value;
         value = m_timers.GetNextValue(bucket, index))
        delete static_cast<Timer *>(value);
    m_timers.RemoveAll();
}

void PAnalytics::DropResponse()
{
    // The response file first: while it is the client's current file it holds on to the client.
    m_responseFile.reset();
    m_responseCopy.reset();
}

// Also ends a running upload: the response file goes before the client is reset, and the sent-list
// record is dropped so that a later success cannot remove strings it never sent. The clock set by
// SetClock stays in place.
void PAnalytics::Clear()
{
    PScopedLock lock(m_lock);
    DeleteItems();
    DeleteTimers();
    m_minUploadIntervalMs = kMinUploadIntervalMs;
    m_retryIntervalMs = kRetryIntervalMs;
    m_uploadUrl.Empty();
    DropResponse();
    m_httpClient.Reset(false);
    m_lastAttemptUtcMs = 0;
    m_uploading = false;
    m_sentLists.clear();
    m_lastUpdatedUtcMs = 0;
    m_lastUploadUtcMs = 0;
    m_changed = false;
    m_installationId.Empty();
    m_productName.Empty();
}

// Only the ASCII letters a to z are raised; other characters are kept as they are. Setting the id
// does not mark the store as changed, so it causes no upload by itself.
void PAnalytics::SetInstallationId(const PString &id)
{
    PScopedLock lock(m_lock);
    PString clean;
    for (int32_t i = 0; i < id.GetLength(); ++i) {
        char16_t c = *id[i];
        if (c == u'{' || c == u'}')
            continue;
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        clean.Append(c);
    }
    m_installationId = clean;
}

void PAnalytics::SetProductName(const PString &name)
{
    PScopedLock lock(m_lock);
    m_productName = name;
}

void PAnalytics::SetUploadPath(const PString &url)
{
    PScopedLock lock(m_lock);
    m_uploadUrl = url;
}

// The flag and the time stamp belong together: StartUploadIfDue wants the flag set and the last
// upload older than this stamp. The caller holds m_lock.
void PAnalytics::MarkChanged()
{
    m_changed = true;
    m_lastUpdatedUtcMs = Now();
}

// Looks up by name alone: an item that exists is returned with the type it was created with,
// whatever type is passed. Creating one counts as a change. The result is owned by the table and
// is valid only while m_lock is held.
PAnalyticsItem *PAnalytics::FindOrAddItem(const PString &name, bool create, int32_t type)
{
    void *found = nullptr;
    if (m_items.Lookup2(name, &found) && found)
        return static_cast<PAnalyticsItem *>(found);
    if (!create)
        return nullptr;
    auto item = std::make_unique<PAnalyticsItem>();
    item->name = name;
    item->type = type;
    m_items.Insert(name, item.get());
    MarkChanged();
    // The table has held the raw pointer since Insert; the unique_ptr gives up ownership here so
    // the item is not deleted on return.
    return item.release();
}

void PAnalytics::RemoveItemsOfType(int32_t type)
{
    PArrayString names;
    uint32_t bucket = 0, index = 0;
    for (void *value = m_items.GetFirstValue(bucket, index); value;
         value = m_items.GetNextValue(bucket, index)) {
        if (static_cast<PAnalyticsItem *>(value)->type == type)
            names.Add(static_cast<PAnalyticsItem *>(value)->name);
    }
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        delete static_cast<PAnalyticsItem *>(m_items.Lookup(*names.GetAt(i)));
        m_items.Remove(*names.GetAt(i));
    }
}

void PAnalytics::SetCounterAtLeast(const PString &name, uint32_t n)
{
    PScopedLock lock(m_lock);
    PAnalyticsItem *item = FindOrAddItem(name, true, ItemCounter);
    // The value never goes down here: with 7 stored, 5 changes nothing and 9 stores 9. With n of 0
    // the call merely makes sure that the counter exists, as AddTimer uses it.
    if (item->value < n) {
        item->value = n;
        MarkChanged();
    }
}

void PAnalytics::IncrementCounter(const PString &name, uint32_t n)
{
    PScopedLock lock(m_lock);
    PAnalyticsItem *item = FindOrAddItem(name, true, ItemCounter);
    item->value += n;
    MarkChanged();
}

bool PAnalytics::HasItem(const PString &name)
{
    PScopedLock lock(m_lock);
    // The type passed is not looked at when nothing may be created, so an item of any type is
    // found.
    return FindOrAddItem(name, false, ItemCounter) != nullptr;
}

void PAnalytics::AddIncrementalCounter(const PString &name)
{
    PScopedLock lock(m_lock);
    if (FindOrAddItem(name, false, ItemIncremental) == nullptr)
        FindOrAddItem(name, true, ItemIncremental);
}

void PAnalytics::SetString(const PString &name, const PString &text)
{
    PScopedLock lock(m_lock);
    PAnalyticsItem *item = FindOrAddItem(name, true, ItemString);
    if (item->text != text) {
        item->text = text;
        MarkChanged();
    }
}

void PAnalytics::SetNumber(const PString &name, uint32_t n)
{
    PScopedLock lock(m_lock);
    PAnalyticsItem *item = FindOrAddItem(name, true, ItemNumber);
    if (item->value != n) {
        item->value = n;
        MarkChanged();
    }
}

void PAnalytics::AddStringToList(const PString &name, const PString &text)
{
    PScopedLock lock(m_lock);
    PAnalyticsItem *item = FindOrAddItem(name, true, ItemStringList);
    if (!item->list.Find(text, nullptr, true)) {
        item->list.Add(text);
        MarkChanged();
    }
}

// MarkChanged is needed beside the zeroed times, since an unchanged store is not sent however long
// ago the last upload was. The upload address, installation id and product name must still be set.
void PAnalytics::ResetUploadTimes()
{
    PScopedLock lock(m_lock);
    MarkChanged();
    m_lastUploadUtcMs = 0;
    m_lastAttemptUtcMs = 0;
}

// A new timer's last tick is 0, so its first UpdateTimer sees a gap of decades, adds nothing and
// just sets the tick. Adding a name again keeps the running timer.
void PAnalytics::AddTimer(const PString &name)
{
    PScopedLock lock(m_lock);
    void *found = nullptr;
    if (!m_timers.Lookup2(name, &found) || !found) {
        auto timer = std::make_unique<Timer>();
        timer->name = name;
        m_timers.Insert(name, timer.release());
    }
    SetCounterAtLeast(name, 0);
}

void PAnalytics::UpdateTimer(const PString &name)
{
    PScopedLock lock(m_lock);
    void *found = nullptr;
    if (m_timers.Lookup2(name, &found) && found)
        AddElapsedSeconds(*static_cast<Timer *>(found));
}

void PAnalytics::RestartTimer(const PString &name)
{
    PScopedLock lock(m_lock);
    void *found = nullptr;
    if (m_timers.Lookup2(name, &found) && found)
        static_cast<Timer *>(found)->lastTickSeconds = Now() / 1000;
}

// Works in whole seconds and keeps the tick in them too, so frequent calls lose no time: ticks at
// 10.4, 10.9 and 11.2 s add 0 and then 1. A step of 30 is still counted, one of 31 is dropped as a
// gap. The caller holds m_lock.
void PAnalytics::AddElapsedSeconds(Timer &timer)
{
    const uint64_t now = Now() / 1000;
    if (now >= timer.lastTickSeconds && now - timer.lastTickSeconds > kMaxTimerStepSeconds) {
        timer.lastTickSeconds = now;
        return;
    }
    // A clock set back gives a step of 0 instead of a huge unsigned difference, and counting goes
    // on from the new time.
    const uint64_t step = now >= timer.lastTickSeconds ? now - timer.lastTickSeconds : 0;
    IncrementCounter(timer.name, static_cast<uint32_t>(step));
    timer.lastTickSeconds = now;
}

// An incremental item is written with its name alone. Called for the upload as well, inside the
// lock StartUploadIfDue already runs under.
bool PAnalytics::SaveToXml(PString &out)
{
    PScopedLock lock(m_lock);
    out.Empty();
    PXmlTinyXml xml;
    if (!xml.NewDocument())
        return false;
    PXmlElement root = xml.CreateRootElement(kRootName);
    if (!root)
        return false;
    xml.SetAttributeText(root, u"revision", kRevision);
    xml.AppendChildElementWithText(root, u"installation_id", m_installationId);
    xml.AppendChildElementWithText(root, u"product_name", m_productName);
    xml.AppendChildElementWithText(root, u"last_updated_utc_timestamp", DecimalText(m_lastUpdatedUtcMs));
    xml.AppendChildElementWithText(root, u"last_upload_utc_timestamp", DecimalText(m_lastUploadUtcMs));
    PXmlElement list = xml.AppendChildElement(root, kListName);
    if (!list)
        return false;

    uint32_t bucket = 0, index = 0;
    for (void *value = m_items.GetFirstValue(bucket, index); value;
         value = m_items.GetNextValue(bucket, index)) {
        const PAnalyticsItem &item = *static_cast<PAnalyticsItem *>(value);
        const char16_t *elementName = ElementNameOfType(item.type);
        if (!elementName)
            continue;
        PXmlElement element = xml.AppendChildElement(list, elementName);
        xml.SetAttributeText(element, u"name", item.name);
        switch (item.type) {
        case ItemCounter:
        case ItemNumber:
            xml.SetAttributeText(element, u"value", DecimalText(item.value));
            break;
        case ItemString:
            xml.SetAttributeText(element, u"value", item.text);
            break;
        case ItemStringList:
            for (uint32_t i = 0; i < item.list.GetCount(); ++i)
                xml.AppendChildElementWithText(element, u"item", *item.list.GetAt(i));
            break;
        default:
            break;
        }
    }
    return xml.SaveToString(out);
}

// Clear also empties the upload address and removes the timers, so the owner has to set those
// after loading, not before. A string_array element without entries creates no item.
bool PAnalytics::LoadFromXml(const PString &text)
{
    PScopedLock lock(m_lock);
    Clear();
    PXmlPugiXml xml;
    if (!xml.LoadFromString(text))
        return false;
    PXmlElement root = xml.GetRootElement();
    if (!root || PString(xml.GetNodeName(root)) != kRootName
        || PString(xml.GetAttributeText(root, u"revision")) != kRevision)
        return false;

    PXmlElement list = xml.FindChildElement(root, kListName);
    for (PXmlElement element = xml.FirstChildElement(list); element;
         element = xml.NextSiblingElement(list, element)) {
        // An element without a name cannot be told from another one; it is passed over.
        if (!xml.FindAttribute(element, u"name"))
            continue;
        const PString name = xml.GetAttributeText(element, u"name");
        const PString kind = xml.GetNodeName(element);
        if (kind == u"counter") {
            SetCounterAtLeast(name, xml.GetAttributeUInt32(element, u"value"));
        } else if (kind == u"incremental") {
            AddIncrementalCounter(name);
        } else if (kind == u"generic_string") {
            SetString(name, PString(xml.GetAttributeText(element, u"value")));
        } else if (kind == u"generic_number") {
            SetNumber(name, xml.GetAttributeUInt32(element, u"value"));
        } else if (kind == u"string_array") {
            for (PXmlElement entry = xml.FirstChildElement(element); entry;
                 entry = xml.NextSiblingElement(element, entry)) {
                const char16_t *entryText = xml.GetElementText(entry);
                AddStringToList(name, PString(entryText ? entryText : u""));
            }
        }
    }

    // Restored after the items on purpose: the setters above have stamped the present time and set
    // the changed flag. Here the stored times replace those stamps and the flag is worked out
    // again, so a store last updated at 500 and uploaded at 900 counts as unchanged.
    m_installationId = xml.GetChildText(root, u"installation_id");
    m_productName = xml.GetChildText(root, u"product_name");
    m_lastUpdatedUtcMs = xml.GetChildUInt64(root, u"last_updated_utc_timestamp");
    m_lastUploadUtcMs = xml.GetChildUInt64(root, u"last_upload_utc_timestamp");
    m_changed = m_lastUploadUtcMs < m_lastUpdatedUtcMs;
    return true;
}

void PAnalytics::ProcessUpload()
{
    PScopedLock lock(m_lock);
    if (m_uploading)
        ContinueUpload();
    else
        StartUploadIfDue();
}

void PAnalytics::StartUploadIfDue()
{
    // Nothing leaves the computer unless the owner has configured where to send it.
    if (m_uploadUrl.IsEmpty())
        return;
    // Both intervals run from stored times. After a success at time T the next upload waits until
    // T + 86400000; after a failed attempt at T it waits until T + 600000. Times of 0 pass both
    // tests.
    const uint64_t now = Now();
    if (!m_changed || m_lastUploadUtcMs >= m_lastUpdatedUtcMs)
        return;
    if (now < m_lastUploadUtcMs + m_minUploadIntervalMs)
        return;
    if (now < m_lastAttemptUtcMs + m_retryIntervalMs)
        return;
    if (m_installationId.IsEmpty() || m_productName.IsEmpty())
        return;

    DropResponse();
    auto copy = std::make_unique<PFileTemporary>();
    // Without a temporary file nothing is sent and the attempt time is not touched, so the next
    // call tries again without the retry interval.
    if (copy->CreateTempFile() != PFILE_SUCCESS)
        return;
    m_responseCopy = std::move(copy);

    PString data;
    SaveToXml(data);
    // What went out, so that only those list strings are dropped when the upload succeeds.
    m_sentLists.clear();
    uint32_t bucket = 0, index = 0;
    for (void *value = m_items.GetFirstValue(bucket, index); value;
         value = m_items.GetNextValue(bucket, index)) {
        const PAnalyticsItem &item = *static_cast<PAnalyticsItem *>(value);
        if (item.type == ItemStringList)
            m_sentLists.push_back({item.name, item.list.GetCount()});
    }

    PHttpRequest request;
    request.SetUrl(m_uploadUrl);
    request.SetMethod(1);
    request.AddField(kFormField, data);
    m_httpClient.SetTimeout(0);
    // A refused address gives no response file; the attempt then ends as a failure at once.
    m_httpClient.BeginRequest(request, m_responseFile);
    // Set even when BeginRequest failed: the next ProcessUpload then reaches FinishUpload, and the
    // attempt time makes the following try wait for the retry interval.
    m_uploading = true;
    m_lastAttemptUtcMs = now;
}

// One call does one step of the client or moves one block of the answer, at most 4096 bytes, so
// the lock is not held for the whole exchange.
void PAnalytics::ContinueUpload()
{
    if (m_httpClient.IsBusy() && !m_httpClient.HasBody()) {
        m_httpClient.Step();
        return;
    }
    if (m_httpClient.HasBody() && m_responseFile) {
        uint8_t block[kResponseBlockBytes];
        uint32_t done = 0;
        if (m_responseFile->Read(block, sizeof block, done) == PFILE_SUCCESS) {
            if (done == 0)
                return; // more may come
            uint32_t written = 0;
            // An answer that cannot be stored resets the client. Its status is then no longer
            // StatusOk, so the upload finishes as a failure at a later call and the list strings
            // are kept.
            if (!m_responseCopy || m_responseCopy->Write(block, done, written) != PFILE_SUCCESS
                || written != done)
                m_httpClient.Reset(false);
            return;
        }
        // A failed read (the end of the body included) ends the exchange.
    }
    FinishUpload();
}

// Example: 3 strings went out and 2 were added meanwhile; the first 3 of the 5 are removed and 2
// remain for the next upload. A list left empty is deleted altogether. The removal is not marked
// as a change, so it triggers no upload.
void PAnalytics::RemoveSentListStrings()
{
    for (const SentList &sent : m_sentLists) {
        PAnalyticsItem *item = FindOrAddItem(sent.name, false, ItemStringList);
        if (!item || item->type != ItemStringList)
            continue;
        // Strings are only ever appended, so the ones sent are the first sent.count.
        for (uint32_t i = 0; i < sent.count && item->list.GetCount() > 0; ++i)
            item->list.RemoveAt(0);
        if (item->list.GetCount() == 0) {
            delete item;
            m_items.Remove(sent.name);
        }
    }
    m_sentLists.clear();
}

void PAnalytics::FinishUpload()
{
    m_responseFile.reset();
    m_uploading = false;
    // The answer's body is not used further; reading it drains and closes the copy.
    ReadTemporaryFileText(m_responseCopy.get());
    m_responseCopy.reset();
    // The exchange must be complete and the code exactly 200; any other answer keeps the list
    // strings for a later try. Counters and numbers are not reset by a success, so their totals go
    // out again next time.
    if (m_httpClient.GetStatus() == PHttpClient::StatusOk && m_httpClient.GetStatusCode() == 200) {
        // The time the snapshot was sent is recorded, not the present. Something recorded while
        // the answer was on its way has a later stamp, so the store stays changed and that data
        // goes out with the next upload.
        m_lastUploadUtcMs = m_lastAttemptUtcMs;
        RemoveSentListStrings();
        if (m_lastUploadUtcMs >= m_lastUpdatedUtcMs)
            m_changed = false;
    }
    m_sentLists.clear();
}

bool PAnalytics::GetItem(const PString &name, PAnalyticsItem &copy)
{
    PScopedLock lock(m_lock);
    const PAnalyticsItem *item = FindOrAddItem(name, false, ItemCounter);
    if (!item)
        return false;
    // A copy is handed out because the item itself may be changed or deleted by another thread
    // once the lock is released.
    copy = *item;
    return true;
}

bool PAnalytics::IsUploading()
{
    PScopedLock lock(m_lock);
    return m_uploading;
}

bool PAnalytics::HasChanged()
{
    PScopedLock lock(m_lock);
    return m_changed;
}

uint64_t PAnalytics::GetLastUpdatedUtcMs()
{
    PScopedLock lock(m_lock);
    return m_lastUpdatedUtcMs;
}

uint64_t PAnalytics::GetLastUploadUtcMs()
{
    PScopedLock lock(m_lock);
    return m_lastUploadUtcMs;
}

uint64_t PAnalytics::GetLastAttemptUtcMs()
{
    PScopedLock lock(m_lock);
    return m_lastAttemptUtcMs;
}

PString PAnalytics::GetInstallationId()
{
    PScopedLock lock(m_lock);
    return m_installationId;
}

PString PAnalytics::GetProductName()
{
    PScopedLock lock(m_lock);
    return m_productName;
}
