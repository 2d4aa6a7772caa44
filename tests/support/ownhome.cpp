/*
 * Swaps HOME and XDG_CONFIG_HOME for paths under a temporary folder and puts the saved values back
 * on destruction.
 */
#include "support/ownhome.h"

#include <cstdlib>
#include <filesystem>

namespace testsupport {
namespace {

std::optional<std::string> Variable(const char *name)
{
    const char *value = std::getenv(name);
    if (!value)
        return std::nullopt;
    // Copied, since a later setenv may invalidate the pointer getenv returned.
    return std::string(value);
}

void Restore(const char *name, const std::optional<std::string> &value)
{
    // A variable that was unset is removed again, not left as an empty string.
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

OwnHome::OwnHome() : m_oldHome(Variable("HOME")), m_oldConfig(Variable("XDG_CONFIG_HOME"))
{
    std::filesystem::create_directories(ConfigFolder());
    setenv("HOME", m_home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_home.File("config").c_str(), 1);
}

OwnHome::~OwnHome()
{
    Restore("HOME", m_oldHome);
    Restore("XDG_CONFIG_HOME", m_oldConfig);
}

} // namespace testsupport
