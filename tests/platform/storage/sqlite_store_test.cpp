/*
 * Tests the SQLite store against real files in a temporary folder: crashes, damaged files, locks,
 * failed writes and missing permissions. Tests open the store, change values, call commit() as the
 * end of a frame, then look at the file by reopening the store or through a second, raw
 * connection. Because an open store locks out another one, a test resets its store before opening
 * the file again. The log is checked as well as the values, since the store keeps working from
 * memory when a write fails.
 */
#include "platform/storage/sqlite_store.hpp"

#include "test_files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using test::fileMode;
using test::loggedError;
using test::RawDatabase;
using test::readFile;
using test::TempFolder;
using test::withSuffix;
using test::writeFile;

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        log::clearRecent();
    }

    fs::path file() const { return folder_.path() / "store.db"; }
    const fs::path& folder() const { return folder_.path(); }

    // Files moved aside next to the store, without their -wal companions.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder())) {
            std::string name = entry.path().filename().string();
            // The prefix matches a moved log too, so without the suffix test a damaged file with
            // its log would count twice.
            if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal")) found.push_back(entry.path());
        }
        return found;
    }

private:
    TempFolder folder_;
};

TEST_F(SqliteStoreTest, DestructorCommitsTheFrameInProgress) {
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    store->setString("name", "Ada");
    // No commit() was called; destroying the store has to save the name.
    store.reset();
    store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getString("name"), "Ada");
}

TEST_F(SqliteStoreTest, CrashLosesOnlyTheFrameInProgress) {
    constexpr int kFrames = 5;
    pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child leaves by a signal or _exit, so it runs neither the destructors of the copied
    // fixture, which owns the temporary folder, nor the rest of the tests.
    if (child == 0) {
        auto store = SqliteStore::open(file());
        if (!store) _exit(1);
        for (int frame = 1; frame <= kFrames; ++frame) {
            store->setInt("frame", frame);
            // Eighths are exact in a float, so the comparison with 5 / 8 = 0.625 further down can
            // use plain equality.
            store->setFloat("progress", static_cast<float>(frame) / 8);
            store->setString("label", "frame " + std::to_string(frame));
            store->commit();
        }
        // These four changes are not committed. SIGKILL cannot be caught, so the store's
        // destructor does not get to save them either.
        store->setInt("frame", kFrames + 1);
        store->setString("label", "unfinished");
        store->setInt("unfinished", 1);
        store->deleteKey("progress");
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // The killed process left its log behind, so reopening has to recover from it.
    EXPECT_TRUE(fs::exists(withSuffix(file(), "-wal")));

    {
        // The values of frame 5 must be back whole, including progress, which the unfinished frame
        // had deleted. The block closes the store before the raw connection looks at the file.
        auto store = SqliteStore::open(file());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("frame"), kFrames);
        EXPECT_EQ(store->getString("label"), "frame " + std::to_string(kFrames));
        EXPECT_EQ(store->getFloat("progress"), static_cast<float>(kFrames) / 8);
        EXPECT_FALSE(store->hasKey("unfinished"));
    }
    EXPECT_EQ(RawDatabase(file()).scalar("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(SqliteStoreTest, NewFilesAndFoldersArePrivate) {
    fs::path nested = folder() / "new" / "deeper" / "store.db";
    auto store = SqliteStore::open(nested);
    ASSERT_NE(store, nullptr);
    // The write and commit make SQLite create the -wal and -shm files. The modes are read while
    // the store is open, because closing the last connection normally removes both.
    store->setInt("coins", 1);
    store->commit();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(fileMode(withSuffix(nested, suffix)), 0600u) << "store.db" << suffix;
    }
    EXPECT_EQ(fileMode(folder() / "new"), 0700u);
    EXPECT_EQ(fileMode(folder() / "new" / "deeper"), 0700u);
}

TEST_F(SqliteStoreTest, ExistingLooseFileIsMadePrivate) {
    // SQLite accepts an empty file as an empty database, so this one is opened in place and its
    // mode of 0644 tightened.
    writeFile(file(), "");
    fs::permissions(file(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    store->setInt("coins", 1);
    store->commit();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        EXPECT_EQ(fileMode(withSuffix(file(), suffix)), 0600u) << "store.db" << suffix;
    }
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// The values alone take 300 * 200 = 60000 bytes, well above the 5 * 4096 = 20480 that damagePages
// requires. The destructor saves them on return.
void fillStore(const fs::path& file) {
    auto store = SqliteStore::open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 300; ++i) store->setString("key " + std::to_string(i), std::string(200, 'v'));
}

// Overwrites pages in the middle, so the header still says "SQLite" but the pages do not.
void damagePages(const fs::path& file) {
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 5u * 4096);
    // Bytes 8192 to 16383, the third and fourth 4096-byte blocks. The size check above also keeps
    // this range inside the string.
    std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 4 * 4096, '\x55');
    writeFile(file, bytes);
}

void writeDamagedDatabase(const fs::path& file) {
    fillStore(file);
    damagePages(file);
}

// Damaged pages plus the write-ahead log of a last frame: the log is the user's data too and must go along.
void writeDamagedDatabaseWithLog(const fs::path& file) {
    fillStore(file);
    std::string log;
    {
        auto store = SqliteStore::open(file);
        store->setInt("last frame", 1);
        store->commit();
        // Read while the store is still open: closing it would normally fold the log into the
        // database and delete it.
        log = readFile(withSuffix(file, "-wal"));
    }
    // Damage comes after closing, so the store does not write over it, and the saved log goes back
    // last, beside a database already broken.
    damagePages(file);
    writeFile(withSuffix(file, "-wal"), log);
}

// SqliteStoreTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file());
    // Both files are read before opening, since open() moves them away and starts a new file under
    // the old name.
    const std::string original = readFile(file());
    const bool hadLog = fs::exists(withSuffix(file(), "-wal"));
    const std::string originalLog = hadLog ? readFile(withSuffix(file(), "-wal")) : "";
    log::clearRecent();

    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(loggedError(file().string()));
    std::vector<fs::path> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), original);
    if (hadLog) {
        EXPECT_EQ(readFile(withSuffix(aside[0], "-wal")), originalLog);
    }

    // key 0 is what fillStore wrote; finding it would mean the store was still reading the damaged
    // file.
    EXPECT_FALSE(store->hasKey("key 0"));
    store->setInt("coins", 12);
    store.reset();
    store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("coins"), 12);
    store.reset();
    EXPECT_EQ(RawDatabase(file()).scalar("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest,
                         ::testing::Values(Damage{"ShortText", [](const fs::path& f) { writeFile(f, "not a db"); }},
                                           Damage{"RandomBytes",
                                                  [](const fs::path& f) {
                                                      std::mt19937 random(1234);
                                                      std::string bytes(64 * 1024, '\0');
                                                      for (char& byte : bytes) byte = static_cast<char>(random());
                                                      writeFile(f, bytes);
                                                  }},
                                           Damage{"DamagedPages", writeDamagedDatabase},
                                           Damage{"DamagedPagesWithLog", writeDamagedDatabaseWithLog}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Two damaged files within one second must not share a name: moving the second would destroy the first.
TEST_F(SqliteStoreTest, RepeatedDamageKeepsEveryCopy) {
    for (const char* garbage : {"first garbage", "second garbage"}) {
        writeFile(file(), garbage);
        // The returned store is a temporary that dies with this statement, so the file is closed
        // before the next round overwrites it.
        ASSERT_NE(SqliteStore::open(file()), nullptr);
    }
    std::vector<std::string> contents;
    for (const fs::path& aside : asideFiles()) contents.push_back(readFile(aside));
    // Directory order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

TEST_F(SqliteStoreTest, UnopenablePathGivesNullAndAnError) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"path is a folder", folder() / "folder.db", [&] { fs::create_directory(folder() / "folder.db"); }},
        {"parent is a file", folder() / "plain" / "store.db", [&] { writeFile(folder() / "plain", "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        log::clearRecent();
        EXPECT_EQ(SqliteStore::open(c.path), nullptr);
        EXPECT_TRUE(loggedError(c.path.string()));
    }
    // A refused path must be left as it was, neither moved aside nor replaced.
    EXPECT_TRUE(fs::is_directory(folder() / "folder.db"));
    EXPECT_EQ(readFile(folder() / "plain"), "x");
}

// A trigger added by a second connection makes every insert fail, the way a full disk would.
TEST_F(SqliteStoreTest, FailedWritesStayInMemoryAndReachTheFileOnceWritingWorks) {
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    // Committed before the trigger exists, so the file holds 1, and a later 1 there means the new
    // value has not arrived.
    store->setInt("coins", 1);
    store->commit();

    RawDatabase other(file());
    ASSERT_TRUE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    store->setInt("coins", 2);
    store->setString("name", "Ada");
    // Both this commit and the one after it meet the trigger. The values stay readable from memory
    // while the second connection still sees the old coins.
    store->commit();
    store->setFloat("speed", 1.5f);
    store->commit();

    EXPECT_TRUE(loggedError("no room"));
    EXPECT_EQ(store->getInt("coins"), 2);
    EXPECT_EQ(store->getString("name"), "Ada");
    EXPECT_EQ(store->getFloat("speed"), 1.5f);
    EXPECT_EQ(other.scalar("SELECT value FROM kv WHERE key = 'coins'"), "1");

    ASSERT_TRUE(other.exec("DROP TRIGGER refuse"));
    // With the trigger gone, the commit in the destructor writes the changes of both failed
    // frames.
    store.reset();
    store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("coins"), 2);
    EXPECT_EQ(store->getString("name"), "Ada");
    EXPECT_EQ(store->getFloat("speed"), 1.5f);
}

// Two instances on one folder used to erase each other's values; the second is refused now, within one process
// as from another.
TEST_F(SqliteStoreTest, ASecondStoreOnTheSameFileIsRefused) {
    auto first = SqliteStore::open(file());
    ASSERT_NE(first, nullptr);
    log::clearRecent();
    StoreOpenError error = StoreOpenError::None;
    EXPECT_EQ(SqliteStore::open(file(), &error), nullptr);
    EXPECT_EQ(error, StoreOpenError::InUse);
    EXPECT_TRUE(loggedError("is in use by another instance"));
    first.reset();
    // error still holds InUse from the refused open, so None here shows that a successful open
    // writes it too.
    EXPECT_NE(SqliteStore::open(file(), &error), nullptr);
    EXPECT_EQ(error, StoreOpenError::None);
}

TEST_F(SqliteStoreTest, AnotherProcessHoldingTheStoreRefusesItUntilItIsKilled) {
    // The pipe makes the parent wait: its read returns once the child has tried to open the store
    // and written a byte saying whether that worked.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SqliteStore::open(file());
        char byte = store ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) _exit(1);
        ::pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(byte, 'y');
    StoreOpenError error = StoreOpenError::None;
    EXPECT_EQ(SqliteStore::open(file(), &error), nullptr);
    EXPECT_EQ(error, StoreOpenError::InUse);
    // The lock dies with the process: a restart after a kill is never refused.
    ::kill(child, SIGKILL);
    // Waiting comes before the next open because kill only sends the signal; the lock is gone once
    // the process has ended.
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_NE(SqliteStore::open(file()), nullptr);
}

// After a busy commit the store used to rewrite the file from its memory, erasing what another program had
// committed meanwhile. A retry writes the changed keys only.
TEST_F(SqliteStoreTest, ACommitThatFindsTheFileBusyRetriesOnlyTheKeysItChanged) {
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    store->setInt("coins", 1);
    store->setInt("level", 3);
    store->commit();

    RawDatabase other(file());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store's commit meets a busy file
    // until the COMMIT below.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(other.exec("INSERT INTO kv (key, type, value) VALUES ('theirs', 0, 5)"));
    store->setInt("coins", 2);
    store->deleteKey("level");
    store->commit();
    EXPECT_TRUE(loggedError("database is locked"));
    ASSERT_TRUE(other.exec("COMMIT"));

    store.reset(); // the last commit is always tried
    // A rewrite from memory would lose this row, which the store did not write. The retry must
    // carry the deletion of level as well as the new coins.
    EXPECT_EQ(other.scalar("SELECT value FROM kv WHERE key = 'theirs'"), "5");
    EXPECT_EQ(other.scalar("SELECT value FROM kv WHERE key = 'coins'"), "2");
    EXPECT_EQ(other.scalar("SELECT count(*) FROM kv WHERE key = 'level'"), "0");
}

TEST_F(SqliteStoreTest, FailedCommitsAreRetriedAtGrowingIntervalsAndReportedOnce) {
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    RawDatabase other(file());
    ASSERT_TRUE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    log::clearRecent();
    store->setInt("coins", 1);
    // Twenty frames end with the change unsaved, and the failure must be logged just once.
    for (int frame = 0; frame < 20; ++frame) store->commit();
    int lines = 0;
    for (const auto& line : log::recent(64)) lines += line.text.find("no room") != std::string::npos;
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(other.exec("DROP TRIGGER refuse"));
    // Attempts are spaced out, so the first commit after the repair may not try at all. The loop
    // ends as soon as the row appears, within 40 frames at most.
    for (int frame = 0; frame < 40 && other.scalar("SELECT value FROM kv WHERE key = 'coins'") != "1"; ++frame) {
        store->commit();
    }
    EXPECT_EQ(other.scalar("SELECT value FROM kv WHERE key = 'coins'"), "1");
    EXPECT_FALSE(log::recent(1).empty());
    EXPECT_NE(log::recent(1)[0].text.find("work again"), std::string::npos);
}

// A stale index file the store cannot write (here a folder in its place, which no user can write) used to stop
// every later save for good. The store says so once and saves again once the file is gone.
TEST_F(SqliteStoreTest, AnIndexFileThatCannotBeWrittenIsReportedOnceAndRecoveredFrom) {
    {
        auto store = SqliteStore::open(file());
        ASSERT_NE(store, nullptr);
        // Saved and closed here, so the value is in the main file and SQLite has removed its own
        // -shm before a folder takes that name.
        store->setInt("coins", 7);
    }
    fs::create_directory(withSuffix(file(), "-shm"));
    log::clearRecent();
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("coins"), 7) << "what was saved is readable";
    store->setInt("coins", 8);
    for (int frame = 0; frame < 10; ++frame) store->commit();
    int errors = 0;
    for (const auto& line : log::recent(64)) errors += line.level == log::Level::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(store->getInt("coins"), 8);

    fs::remove(withSuffix(file(), "-shm"));
    // As the waits grow, up to 600 frames are allowed for the next attempt; the loop stops at the
    // message.
    for (int frame = 0; frame < 600 && !test::loggedInfo("work again"); ++frame) store->commit();
    EXPECT_TRUE(test::loggedInfo("work again"));
    store.reset();
    store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("coins"), 8);
}

TEST_F(SqliteStoreTest, AReadOnlyIndexFileLeftFromAnotherRunIsRecoveredFrom) {
    {
        auto store = SqliteStore::open(file());
        ASSERT_NE(store, nullptr);
        store->setInt("coins", 7);
    }
    writeFile(withSuffix(file(), "-shm"), std::string(32768, '\0'));
    fs::permissions(withSuffix(file(), "-shm"), fs::perms::owner_read);
    const fs::path shm = withSuffix(file(), "-shm");
    // Root ignores permission bits, so the body runs without privileges and hands its result back
    // as a bool, with expectThat in place of the gtest macros.
    EXPECT_TRUE(test::runWithoutPrivileges(folder(), [this, shm] {
        auto store = SqliteStore::open(file());
        if (!test::expectThat(store != nullptr, "the store opens")) return false;
        bool ok = test::expectThat(store->getInt("coins") == 7, "the saved value is read");
        store->setInt("coins", 8);
        for (int frame = 0; frame < 5; ++frame) store->commit();
        ok &= test::expectThat(loggedError("cannot write"), "the failure is reported");
        // Making the file writable is the only repair; the open store has to notice it by itself
        // during later commits.
        fs::permissions(shm, fs::perms::owner_read | fs::perms::owner_write);
        for (int frame = 0; frame < 600 && !test::loggedInfo("work again"); ++frame) store->commit();
        ok &= test::expectThat(test::loggedInfo("work again"), "writing works again");
        store.reset();
        store = SqliteStore::open(file());
        return ok && test::expectThat(store && store->getInt("coins") == 8, "the change reached the file");
    }));
}

// A folder that cannot be written used to show an empty store while the data was on disk.
TEST_F(SqliteStoreTest, AFolderThatCannotBeWrittenGivesTheSavedValuesAndKeepsChangesInMemory) {
    {
        auto store = SqliteStore::open(file());
        ASSERT_NE(store, nullptr);
        store->setInt("coins", 7);
        store->setString("name", "Ada");
    }
    // Without write permission on the folder, no -wal, -shm or other file can be created beside
    // the database, though the database can still be read.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(test::runWithoutPrivileges(folder(), [this] {
        log::clearRecent();
        auto store = SqliteStore::open(file());
        if (!test::expectThat(store != nullptr, "the store opens")) return false;
        bool ok = test::expectThat(store->readOnly(), "read-only");
        ok &= test::expectThat(store->getInt("coins") == 7 && store->getString("name") == "Ada", "values are read");
        store->setInt("coins", 9);
        // Five commits and one warning: a store in this state does not repeat it each frame, and
        // does not log it as an error.
        for (int frame = 0; frame < 5; ++frame) store->commit();
        ok &= test::expectThat(store->getInt("coins") == 9, "the change is kept in memory");
        int warnings = 0, errors = 0;
        for (const auto& line : log::recent(64)) {
            warnings += line.level == log::Level::Warning;
            errors += line.level == log::Level::Error;
        }
        ok &= test::expectThat(warnings == 1 && errors == 0, "one warning");
        ok &= test::expectThat(test::loggedWarning("progress is not saved"), "the warning says what it means");
        return ok;
    }));
    // Permission comes back first, so the store can open normally and the temporary folder can be
    // removed. The 9 lived in memory only, so the file still gives 7.
    fs::permissions(folder(), fs::perms::owner_all);
    auto store = SqliteStore::open(file());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("coins"), 7);
}

} // namespace
} // namespace platform
