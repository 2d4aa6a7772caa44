#include "brevik/app/pluginloadmarker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/files/ppath.h"
#include "base/text/pstringconv.h"

namespace {

constexpr const char16_t *kMarkerName = u"plugin-loading";
// A path and nothing else; a longer file is no note of ours.
constexpr size_t kMaxMarkerBytes = 8192;

std::string MarkerPath()
{
    return std::string(WideToUtf8String((GetAppDataFolder(true) + kMarkerName).GetData()).GetData());
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

void MarkPluginLoading(const PString &path)
{
    const std::string marker = MarkerPath();
    const std::string text(WideToUtf8String(path.GetData()).GetData());
    Descriptor file(open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.Get() < 0)
        return;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(file.Get(), text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        done += size_t(put);
    }
    // On the disk before the loader runs: a hang is often ended by a power cut.
    fdatasync(file.Get());
}

void ClearPluginLoading()
{
    unlink(MarkerPath().c_str());
}

PString TakeUnfinishedPluginLoad()
{
    const std::string marker = MarkerPath();
    std::string text;
    {
        Descriptor file(open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (file.Get() < 0)
            return PString();
        char buffer[1024];
        for (;;) {
            const ssize_t got = read(file.Get(), buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
            if (text.size() > kMaxMarkerBytes)
                break;
        }
    }
    unlink(marker.c_str());
    if (text.size() > kMaxMarkerBytes)
        return PString();
    return Utf8ToWideString(text.c_str());
}
