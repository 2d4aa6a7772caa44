#pragma once
// The body of an HTTP response as a read-only file: reads hand out the bytes the client has
// received and, when none are waiting, advance the client's exchange by one step.
#include "base/files/pfile.h"
#include "base/files/pfilememorybuffer.h"

class PHttpClient;

enum : int {
    PFILE_TYPE_HTTP = 6,
};

enum : PFileResult {
    // The exchange failed, was reset, or this file no longer belongs to it.
    PFILE_ERR_HTTP = 100,
};

class PHttpFile : public PFile {
public:
    explicit PHttpFile(PHttpClient *client);
    // Aborts the exchange when this is still the client's current file.
    ~PHttpFile() override;

    int GetType() const override { return PFILE_TYPE_HTTP; }

    // A response body is only read: everything else gives 3.
    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    PFileResult Close() override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult SetSize(int64_t size) override;
    PFileResult Flush() override;

    // Received bytes first; with none waiting, one step of a running exchange (0 with done 0),
    // 18 once a successful exchange has delivered everything, 100 after a failed one.
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    // The announced Content-Length; 10 before any body byte, 3 without a length, 100 when this
    // file no longer belongs to a running exchange.
    PFileResult GetSize(int64_t &size) override;
    bool IsEof() override;
    bool IsOpen() const override;

private:
    friend class PHttpClient;

    PFileResult AppendBody(const void *bytes, uint32_t count);
    uint64_t GetBuffered() const;
    bool AtEnd() const;
    // The exchange has ended (or let go of this file): reads give what is buffered and then
    // endResult.
    void DetachFromClient(PFileResult endResult);

    PHttpClient *m_client;
    PFileMemoryBuffer m_buffer;
    PFileResult m_endResult = PFILE_ERR_HTTP;
};
