/*
 * Checks where saved data goes: an absolute XDG_DATA_HOME wins, an unset, empty or relative one
 * falls back to .local/share under HOME, and the store file sits inside the resulting folder.
 */
#include "platform/storage/default_store_path.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// Sets or clears an environment variable and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before set() runs, because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value removes the variable, while an empty string sets it to empty; the cases test both.
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStorePath, FollowsXdgThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"xdg set", "/data/xdg", "/data/xdg/zintar"},
        {"xdg unset", std::nullopt, "/home/player/.local/share/zintar"},
        {"xdg empty", "", "/home/player/.local/share/zintar"},
        {"xdg relative", "relative/data", "/home/player/.local/share/zintar"},
    };
    ScopedEnv home("HOME", "/home/player");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored at the end of each pass, so no case sees the previous one's value.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(defaultDataDir(), c.expected);
        EXPECT_EQ(defaultStorePath(), std::filesystem::path(c.expected) / "store.db");
    }
}

} // namespace
} // namespace platform
