#pragma once
// Tests that move the display's pointer or type into it hold this lock: the window test processes
// that CTest runs side by side share one virtual display and its one pointer. An exclusive flock
// on a file named after the display, released when the holder ends (or dies).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class DisplayPointerLock
{
public:
    DisplayPointerLock()
    {
        const char *display = std::getenv("DISPLAY");
        std::string name = display ? display : "none";
        for (char &c : name) {
            if (c == '/' || c == ':' || c == '.')
                c = '_';
        }
        const std::string path = "/tmp/brevik-window-tests-pointer" + name + ".lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~DisplayPointerLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DisplayPointerLock(const DisplayPointerLock &) = delete;
    DisplayPointerLock &operator=(const DisplayPointerLock &) = delete;

private:
    int m_fd = -1;
};
