#pragma once
// Points HOME and the configuration folder at a temporary folder of the test's own for the
// object's lifetime, and back at what they were after. The test main sets XDG_CONFIG_HOME once per
// process, so a test that moves HOME alone still shares the settings file with every other test of
// its process.
#include "support/tempdir.h"

#include <optional>
#include <string>

namespace testsupport {

class OwnHome {
public:
    OwnHome();
    ~OwnHome();
    OwnHome(const OwnHome &) = delete;
    OwnHome &operator=(const OwnHome &) = delete;

    const std::string &Path() const { return m_home.Path(); }
    std::string File(const std::string &name) const { return m_home.File(name); }
    // The folder the settings file is written to.
    std::string ConfigFolder() const { return m_home.File("config/brevik"); }

private:
    TempDir m_home;
    std::optional<std::string> m_oldHome;
    std::optional<std::string> m_oldConfig;
};

} // namespace testsupport
