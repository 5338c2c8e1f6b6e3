#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/core/log.hpp"
#include "support/temp_dir.hpp"

using namespace platform;

namespace {

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 01000;
}

// Restores the default sinks and the process's umask when a test is done.
struct LogFileTest : ::testing::Test {
    mode_t umaskBefore = ::umask(022);
    ~LogFileTest() override {
        log::configure({});
        ::umask(umaskBefore);
    }
};

TEST(Log, ALineIsCutToAFewKilobytesInTheRingAndTheSinks) {
    log::clearRecent();
    log::warn("host text: {}", std::string(5'000'000, 'x'));
    auto lines = log::recent(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].text.size(), 4200u);
    EXPECT_NE(lines[0].text.find("(5000011 bytes)"), std::string::npos);
}

// Whatever the umask, the log (which names the player's files) and the folders made for it are the owner's alone.
TEST_F(LogFileTest, TheFileIsPrivateAndNewFoldersToo) {
    for (mode_t mask : {0000, 0077, 0777}) {
        SCOPED_TRACE(mask);
        testing_support::TempDir dir;
        ::umask(mask);
        const auto file = dir.path() / "new" / "deeper" / "zintar.log";
        log::configure({.toStderr = false, .file = file});
        log::warn("a line");
        ::umask(022);
        EXPECT_EQ(modeOf(dir.path() / "new"), 0700u);
        EXPECT_EQ(modeOf(dir.path() / "new" / "deeper"), 0700u);
        EXPECT_EQ(modeOf(file), 0600u);
        log::configure({});
    }
}

} // namespace
