#pragma once
// A temporary folder that exists for the lifetime of the object and is removed with everything in it.
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return m_path; }
    // Path of a file or folder inside the temporary folder.
    std::string File(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to a file, replacing it; returns false on failure.
bool WriteFileBytes(const std::string &path, const std::string &bytes);
// Reads a whole file; an empty string when it cannot be read.
std::string ReadFileBytes(const std::string &path);

} // namespace testsupport
