#pragma once
// One HTTP request as the client sends it: the address, the method and the form fields, and
// the helpers that turn fields into a form or multipart body.
#include <cstdint>
#include <vector>

#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"

class PFileTemporary;

// One form field: a text value, a file read from a path, or file data held by the field.
struct PHttpField {
    enum Kind : int32_t {
        KindText = 0,
        KindFilePath = 1,
        KindFileData = 2,
    };
    int32_t kind = KindText;
    PString name;
    PString value;
    // The name sent for a file field.
    PString fileName;
    // Kind 1: the file to send.
    PString path;
    // Kind 2: the bytes to send (the field's own copy).
    PMemoryBuffer data;
};

class PHttpRequest {
public:
    enum Method : int32_t {
        MethodGet = 0,
        MethodPost = 1,
    };
    static constexpr int32_t kDefaultBoundaryLength = 40;

    PHttpRequest();
    PHttpRequest(const PHttpRequest &other);
    PHttpRequest &operator=(const PHttpRequest &other);
    virtual ~PHttpRequest();

    void SetUrl(const PString &url) { m_url = url; }
    const PString &GetUrl() const { return m_url; }
    void SetMethod(int32_t method) { m_method = method; }
    int32_t GetMethod() const { return m_method; }
    void SetBoundaryLength(int32_t length) { m_boundaryLength = length; }
    int32_t GetBoundaryLength() const { return m_boundaryLength; }

    void AddField(const PString &name, const PString &value);
    // A file field whose content is read from path when the body is built.
    void AddFileField(const PString &name, const PString &fileName, const PString &path);
    // A file field whose content is a copy of bytes; false when the copy cannot be made.
    bool AddFileData(const PString &name, const PString &fileName, const void *bytes,
                     uint32_t length);
    bool HasFields() const { return !m_fields.empty(); }
    bool HasFileFields() const;
    const std::vector<PHttpField> &GetFields() const { return m_fields; }

    // name=value pairs joined by '&', both percent-encoded; false when any field is a file.
    bool HttpBuildFormBody(PStringA &body, PStringA &contentType) const;
    // The multipart form of every field, written to a new temporary file (left rewound);
    // false, with the file closed, when a file cannot be read or the body cannot be written.
    bool HttpBuildMultipartBody(PFileTemporary &file, uint32_t &length,
                                PStringA &contentType) const;

private:
    PString MakeBoundary() const;

    PString m_url;
    int32_t m_method = MethodGet;
    int32_t m_boundaryLength = kDefaultBoundaryLength;
    std::vector<PHttpField> m_fields;
};

// The parts of an address "scheme://user:password@host:port/path"; false for an address with
// nothing between the scheme and the path. A missing port is 80 (443 for "https").
bool HttpParseUrl(const PString &url, PString &scheme, PString &host, int32_t &port,
                  PString &path, PString &user, PString &password);
// The text's UTF-8 bytes, every byte outside the unreserved set written as %XX.
PString HttpPercentEncode(const PString &text);
// The content type sent for a file of this name, by its (case-sensitive) ending.
PString HttpMimeTypeForFile(const PString &name);
// The whole file as text (UTF-8, line ends kept), after which the file is closed; a file that
// is not open gives the empty text.
PString ReadTemporaryFileText(PFileTemporary *file);
