/*
 * Checks how resource bundles, kept as folders or zip archives under Bundles in an asset root, are
 * mounted, searched and released. Each test writes real files into temporary roots, loads a bundle
 * by name and then asks for assets by paths that leave out the bundle and the file extension. The
 * log is part of the contract: refused loads are expected to leave a message, so tests clear the
 * recent lines just before the call they judge.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/resources/resources.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
using testing_support::TempDir;

namespace {

// Writes a zip archive holding `entries` (name to contents).
void writeZip(const std::filesystem::path& file, const std::map<std::string, std::string>& entries) {
    // zip_open creates the archive but not the folders above it.
    std::filesystem::create_directories(file.parent_path());
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip error " << error;
    for (const auto& [name, contents] : entries) {
        // A trailing slash marks a folder entry, which has no contents and is added by its own
        // call.
        if (name.ends_with('/')) {
            ASSERT_GE(zip_dir_add(archive, name.c_str(), 0), 0) << zip_strerror(archive);
            continue;
        }
        // The data must stay put until the archive is closed; `entries` outlives this call.
        zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0) << zip_strerror(archive);
    }
    // libzip reads the sources and writes the file at this point, so a failure to write shows up
    // here and not when entries are added.
    ASSERT_EQ(zip_close(archive), 0);
}

// Looks through the last 16 lines for an error that contains the text. Lines from earlier steps
// would count too, so callers clear the log first.
bool loggedError(std::string_view needle) {
    for (const auto& line : log::recent(16)) {
        if (line.level == log::Level::Error && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
}

// Two asset roots, so a bundle can lie in either. The folders are declared before resources, which
// reads their paths when it is built.
struct BundleTest : ::testing::Test {
    TempDir artist, generated;
    Resources resources{{artist.path(), generated.path()}};

    // The log is shared by the whole process, so lines from an earlier test would otherwise still
    // be there.
    void SetUp() override { log::clearRecent(); }
};

TEST_F(BundleTest, AFolderBundleServesItsFilesUntilReleasedAndWhatWasHandedOutStaysValid) {
    artist.write("Bundles/Level2/Zintar/Data/level.json", R"({"target": 2048})");
    artist.write("Bundles/Level2/Zintar/Block/Star.json", R"({"name": "Star"})");
    // The bundle's file is already on disk, so this shows that an unmounted bundle is not
    // searched. The miss must not be remembered either: the same path has to load further down.
    EXPECT_EQ(resources.loadJson("Zintar/Data/level"), nullptr) << "not an asset before its bundle is loaded";

    ASSERT_TRUE(resources.loadBundle("Level2"));
    EXPECT_TRUE(resources.bundleLoaded("Level2"));
    EXPECT_TRUE(resources.loadBundle("Level2")) << "loading it again is harmless";
    // load() hands out shared ownership, which is what lets the value outlive the release below.
    std::shared_ptr<const nlohmann::json> level = resources.load<nlohmann::json>("Zintar/Data/level");
    ASSERT_TRUE(level);
    EXPECT_EQ((*level)["target"], 2048);
    std::shared_ptr<const TemplateAsset> star = resources.load<TemplateAsset>("Zintar/Block/Star");
    ASSERT_TRUE(star);
    EXPECT_TRUE(resources.exists("Zintar/Block/Star", {".json"}));
    // For a folder bundle the answer is the real path on disk, with the bundle's folder in it.
    EXPECT_EQ(resources.locate("Zintar/Block/Star", {".json"}),
              artist.path() / "Bundles/Level2/Zintar/Block/Star.json");

    // The number changes when the set of mounted places changes, so its holder can tell that
    // earlier lookups are stale. Its direction is not checked, just that it differs.
    const std::uint64_t generation = resources.rootsGeneration();
    ASSERT_TRUE(resources.releaseBundle("Level2"));
    EXPECT_NE(resources.rootsGeneration(), generation);
    // The bundle was loaded twice and released once, so loads are not counted: one release
    // unmounts it.
    EXPECT_FALSE(resources.bundleLoaded("Level2"));
    EXPECT_EQ(resources.load<nlohmann::json>("Zintar/Data/level"), nullptr);
    EXPECT_EQ(resources.load<TemplateAsset>("Zintar/Block/Star"), nullptr)
        << "an asset made from the bundle's file goes with it";
    EXPECT_FALSE(resources.exists("Zintar/Block/Star", {".json"}));
    // These two read objects whose bundle is gone; the shared pointers held by the test keep them
    // alive.
    EXPECT_EQ((*level)["target"], 2048) << "what was handed out stays valid";
    EXPECT_EQ((*star->description)["name"], "Star");

    log::clearRecent();
    // Releasing a bundle that is not mounted fails and leaves a log line.
    EXPECT_FALSE(resources.releaseBundle("Level2"));
    EXPECT_FALSE(log::recent(1).empty());
}

TEST_F(BundleTest, AnArchiveBundleIsReadFromItsZipFile) {
    writeZip(generated.path() / "Bundles/Pack.zip", {
                                                        {"Zintar/Data/pack.json", R"({"coins": 30})"},
                                                        {"Zintar/Text/hello.txt", "hi from the archive"},
                                                        {"Zintar/Data/shared.json", R"({"from": "archive"})"},
                                                        {"Zintar/Folder/", ""},
                                                    });
    // The same path exists in the archive and in a plain asset folder with different contents, so
    // the value read below tells which one was searched first.
    artist.write("Zintar/Data/shared.json", R"({"from": "assets"})");

    ASSERT_TRUE(resources.loadBundle("Pack"));
    const nlohmann::json* pack = resources.loadJson("Zintar/Data/pack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ((*pack)["coins"], 30);
    EXPECT_EQ(resources.loadText("Zintar/Text/hello"), "hi from the archive");
    EXPECT_EQ((*resources.loadJson("Zintar/Data/shared"))["from"], "assets") << "the asset folders come first";
    EXPECT_FALSE(resources.exists("Zintar/Folder")) << "a folder entry is not a file";
    EXPECT_TRUE(resources.exists("Zintar/Data/pack", {".json"}));
    // exists() and locate() disagree here by design of the test: the entry can be read, but there
    // is no path to give out.
    EXPECT_EQ(resources.locate("Zintar/Data/pack", {".json"}), std::nullopt) << "an entry has no file on disk";

    ASSERT_TRUE(resources.releaseBundle("Pack"));
    EXPECT_EQ(resources.loadText("Zintar/Text/hello"), std::nullopt);
}

TEST_F(BundleTest, AMissingOrDamagedBundleIsNotMountedAndIsLookedForAgain) {
    artist.write("Bundles/Broken.zip", "this is not a zip archive");
    log::clearRecent();
    EXPECT_FALSE(resources.loadBundle("Broken"));
    // The error has to name the file, so a failed load can be traced to its archive.
    EXPECT_TRUE(loggedError("Broken.zip"));
    EXPECT_FALSE(resources.bundleLoaded("Broken"));

    log::clearRecent();
    EXPECT_FALSE(resources.loadBundle("Later"));
    EXPECT_TRUE(loggedError("Later"));
    writeZip(artist.path() / "Bundles/Later.zip", {{"a.txt", "A"}});
    // The failure just before must not be cached: the archive has appeared since, and the same
    // name now loads.
    EXPECT_TRUE(resources.loadBundle("Later"));
    EXPECT_EQ(resources.loadText("a"), "A");
}

TEST_F(BundleTest, NamesAndPathsThatLeaveTheirFolderAreRefused) {
    TempDir outside;
    outside.write("Evil/secret.txt", "outside");
    outside.write("stolen.txt", "outside");
    // Inner is a proper bundle, so "../Bundles/Inner" leads to a folder that exists and must still
    // be refused for the way it is written.
    artist.write("Bundles/Inner/ok.txt", "fine");
    artist.write("Bundles/Pack/ok.txt", "fine");
    artist.write("secret.txt", "the asset folder's, not the bundle's");
    // Linked has a plain name but its folder lies outside the root, so checking the name alone
    // would let it through. The link inside Pack does the same for a single file.
    std::filesystem::create_symlink(outside.path() / "Evil", artist.path() / "Bundles/Linked");
    std::filesystem::create_symlink(outside.path() / "stolen.txt", artist.path() / "Bundles/Pack/stolen.txt");
    writeZip(artist.path() / "Bundles/Sly.zip", {{"../escape.txt", "escaped"}, {"fine.txt", "fine"}});

    for (const char* name : {"../Bundles/Inner", "Inner/../../secret", "/etc", "", "Linked"}) {
        SCOPED_TRACE(name);
        // Cleared in each round, so every name must produce its own error and cannot pass on the
        // line left by the one before.
        log::clearRecent();
        EXPECT_FALSE(resources.loadBundle(name));
        EXPECT_FALSE(log::recent(1).empty());
        EXPECT_EQ(log::recent(1)[0].level, log::Level::Error);
    }
    ASSERT_TRUE(resources.loadBundle("Pack"));
    ASSERT_TRUE(resources.loadBundle("Sly"));
    EXPECT_EQ(resources.loadText("ok"), "fine");
    // The first path matches an entry name in Sly.zip, and "stolen" names the link inside Pack.
    // Both bundles are mounted, so a missing bundle is not the reason for the refusal.
    for (const char* path : {"../escape", "../../stolen", "stolen", "/etc/passwd"}) {
        SCOPED_TRACE(path);
        log::clearRecent();
        EXPECT_EQ(resources.loadText(path), std::nullopt);
        EXPECT_FALSE(log::recent(1).empty());
    }
    // One refused entry does not spoil the archive: its other file is still served.
    EXPECT_EQ(resources.loadText("fine"), "fine");
}

TEST_F(BundleTest, ABackgroundBundleLoadMountsInALaterPoll) {
    artist.write("Bundles/Later/a.txt", "A");
    // The callbacks capture these by reference, so the operation has to finish within this test.
    int done = 0, failed = 0;
    AsyncOperation operation = resources.loadBundleAsync(
        "Later", [&] { ++done; }, [&] { ++failed; });
    // The call itself does not mount anything, even for a tiny folder; the bundle becomes usable
    // through poll().
    EXPECT_FALSE(resources.bundleLoaded("Later"));
    resources.poll();
    EXPECT_TRUE(operation.isDone());
    EXPECT_FALSE(operation.failed());
    // One poll completes the load, and of the two callbacks the success one has run exactly once.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(resources.loadText("a"), "A");
}

} // namespace
