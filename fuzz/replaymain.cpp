// Runs a fuzz target's entry over saved inputs without libFuzzer, so that the normal build and its
// tests keep every target compiling and its checks true to the readers: each argument is a file or
// a folder of files (read in name order; a folder that does not exist holds no inputs yet). The
// empty input goes first, as libFuzzer's own run does. A failed check aborts the process, naming
// the input on the line before.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

bool ReadWhole(const std::filesystem::path &path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void Replay(const std::vector<uint8_t> &bytes, const std::string &name)
{
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", name.c_str(), bytes.size());
    // The entry may not keep a pointer past the call; a copy of its own catches a read past the end
    // under the sanitizers as the fuzzer's own buffer would.
    // An empty input comes as a valid pointer with no bytes, as the fuzzer gives it, so targets
    // may hand it to calls that take no null pointer.
    std::vector<uint8_t> copy(bytes);
    static const uint8_t kNoBytes[1] = {0};
    LLVMFuzzerTestOneInput(copy.empty() ? kNoBytes : copy.data(), copy.size());
}

// The regular files an argument names: itself, or a folder's files in name order.
std::vector<std::filesystem::path> InputsOf(const std::filesystem::path &argument)
{
    std::error_code error;
    if (!std::filesystem::is_directory(argument, error))
        return std::filesystem::exists(argument, error) ? std::vector<std::filesystem::path>{argument}
                                                        : std::vector<std::filesystem::path>{};
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    Replay({}, "(empty input)");
    size_t count = 1;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path &file : InputsOf(argv[i])) {
            std::vector<uint8_t> bytes;
            if (!ReadWhole(file, bytes)) {
                std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
                return 2;
            }
            Replay(bytes, file.string());
            ++count;
        }
    }
    std::printf("replay: %zu input(s) ran without a failed check\n", count);
    return 0;
}
