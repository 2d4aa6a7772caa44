// Test main shared by the library test executables. Each test process gets its own home, XDG
// config, data and runtime folders, so tests never touch the user's files and can run in parallel.
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char **argv)
{
    testsupport::TempDir home;
    std::filesystem::create_directories(home.File("config"));
    std::filesystem::create_directories(home.File("data"));
    std::filesystem::create_directories(home.File("run"));
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    // Device lock files live in the runtime folder.
    setenv("XDG_RUNTIME_DIR", home.File("run").c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
