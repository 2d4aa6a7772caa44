#pragma once
// A small disk for the tests of a full one: a tmpfs of the given size mounted on a folder of the
// test's own (where the test may mount, as root in CI), else a file-size limit on this process
// (SIGXFSZ ignored, so a write past it fails with EFBIG as a full disk fails with ENOSPC). Fill
// takes the free space up to `leave` bytes; Free gives it back.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk
{
public:
    SmallDisk(const std::string &folder, size_t bytes) : m_folder(folder)
    {
        mkdir(folder.c_str(), 0700);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        // BREVIK_TEST_NO_TMPFS tries the file-size limit where a tmpfs could be mounted.
        m_mounted = !std::getenv("BREVIK_TEST_NO_TMPFS") &&
                    mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted) {
            getrlimit(RLIMIT_FSIZE, &m_limit);
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        }
    }
    ~SmallDisk()
    {
        Free();
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
        else
            std::signal(SIGXFSZ, m_oldHandler);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool IsTmpfs() const { return m_mounted; }
    const std::string &Folder() const { return m_folder; }

    // Leaves about `leave` bytes for the next writes.
    void Fill(size_t leave)
    {
        if (!m_mounted) {
            // Every file of the process stops growing past this size: the largest one in the
            // folder grows by `leave` bytes at most.
            off_t largest = 0;
            std::error_code error;
            for (const auto &entry : std::filesystem::directory_iterator(m_folder, error)) {
                struct stat info {};
                if (stat(entry.path().c_str(), &info) == 0 && info.st_size > largest)
                    largest = info.st_size;
            }
            struct rlimit limit = m_limit;
            limit.rlim_cur = rlim_t(largest) + leave;
            setrlimit(RLIMIT_FSIZE, &limit);
            m_limited = true;
            return;
        }
        const std::string filler = m_folder + "/filler";
        std::ofstream out(filler, std::ios::binary | std::ios::app);
        const std::vector<char> block(4096, 'x');
        for (;;) {
            struct statvfs info {};
            statvfs(m_folder.c_str(), &info);
            const uint64_t free = uint64_t(info.f_bavail) * info.f_frsize;
            if (free <= leave + block.size())
                break;
            out.write(block.data(), std::streamsize(block.size()));
            out.flush();
            if (!out)
                break;
        }
    }
    void Free()
    {
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_limit);
            m_limited = false;
        }
        if (m_mounted)
            unlink((m_folder + "/filler").c_str());
    }

private:
    std::string m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    struct rlimit m_limit {};
    void (*m_oldHandler)(int) = SIG_DFL;
};
