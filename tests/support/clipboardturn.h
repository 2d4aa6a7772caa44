#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The tests that run at once share one X display, and so its clipboard: a test that writes and
// reads the clipboard holds its turn through a lock file for as long as it lives.
class ClipboardTurn {
public:
    ClipboardTurn() : m_fd(open("/tmp/brevik-tests-clipboard.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~ClipboardTurn()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ClipboardTurn(const ClipboardTurn &) = delete;
    ClipboardTurn &operator=(const ClipboardTurn &) = delete;

private:
    int m_fd;
};
