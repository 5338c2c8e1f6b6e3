/*
 * Exercises the SDK's typed storage: reading with defaults, the registry of keys and types, name
 * prefixes, repair from text, and deletion. Each test goes through the storage manager and then
 * looks past it, at the raw values in the memory store, at the registry text under "allKey" and at
 * the journal of events heard. The fixture subscribes its listeners before a test body runs, so a
 * test clears `heard` after its setup when just the later events matter. The order of events is
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "sdk/framework/PomeruSDK_EventCenter.hpp"
#include "sdk/framework/PomeruSDK_EventNames.hpp"
#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/framework/PomeruSDK_StorageMgr.hpp"
#include "sdk_fixture.hpp"

using namespace pomeru;

namespace {

// A record stored as JSON.
struct Progress {
    int level = 0;
    std::string name;
    // Lets the tests compare a record read back with the expected one in `EXPECT_EQ`.
    bool operator==(const Progress&) const = default;
};
// Generates the JSON conversions, in the same namespace as the type so that they are found by
// argument lookup. Reading requires both fields: a missing or wrongly typed one throws.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Progress, level, name)

// Hears every event typed storage raises, in order, and can read a setting back the way the audio manager does.
struct Listener {
    // Points at the fixture's `heard`, so all listeners write to one sequence and their relative
    // order can be checked.
    std::vector<std::string>* journal;
    std::string name;
    void Hear() { journal->push_back(name); }
};

class StorageTest : public sdk_test::SdkWorldTest {
protected:
    StorageTest() {
        for (std::string_view name :
             {event_names::kOnStorageChange, event_names::kOnCoinChange, PomeruSDK_GlobalEventValue::musTogChange,
              PomeruSDK_GlobalEventValue::soundTogChange, PomeruSDK_GlobalEventValue::vibrateTogChange,
              PomeruSDK_GlobalEventValue::audioVolChange}) {
            listeners_.push_back(Listener{&heard, std::string(name)});
        }
        // Subscribing waits for a second loop: the vector has stopped growing by then, so the
        // elements passed on keep their addresses.
        for (Listener& l : listeners_)
            PomeruSDK_EventCenter::GetInstance().AddEventListener(l.name, l, &Listener::Hear);
    }

    // The registry as raw text, so that comparisons also catch a change in the order of its keys.
    std::string registry() const { return store_.getString("allKey"); }

    // The base fixture is constructed first, so the world is bound and the store set as its
    // service before this asks for the manager.
    PomeruSDK_StorageMgr& storage = PomeruSDK_StorageMgr::GetInstance();
    std::vector<std::string> heard;
    std::vector<Listener> listeners_;
};

TEST_F(StorageTest, AFirstReadWritesTheDefaultAndRegistersTheKey) {
    EXPECT_TRUE(storage.GetBool("Key_Sound", true));
    // Booleans are kept as the text "1", while integers have an integer slot of their own and
    // records are JSON text.
    EXPECT_EQ(store_.getString("Key_Sound"), "1");
    EXPECT_EQ(registry(), R"({"Key_Sound":"bool"})");
    // The first read stores its default, and that write raises the general event. The setting's
    // own event, "soundTogChange", is not raised.
    EXPECT_EQ(heard, (std::vector<std::string>{"ON_STORAGE_CHANGE"}));
    EXPECT_EQ(storage.GetInt("Lives", 3), 3);
    EXPECT_EQ(store_.getInt("Lives"), 3);
    EXPECT_FLOAT_EQ(storage.GetFloat("Key_AudioVol", 0.75f), 0.75f);
    EXPECT_EQ(storage.GetString("Name", "nobody"), "nobody");
    EXPECT_EQ(storage.GetObject("Progress", Progress{2, "two"}), (Progress{2, "two"}));
    EXPECT_EQ(store_.getString("Progress"), R"({"level":2,"name":"two"})");
}

TEST_F(StorageTest, TheRegistryKeepsTheOrderOfFirstUseAndTheFirstType) {
    storage.SetInt("b", 1);
    storage.SetString("a", "x");
    storage.GetFloat("c", 1.5f);
    storage.SetString("b", "text"); // still registered as int
    storage.SetBool("d", false);
    // "b" comes before "a", so the order is that of first use and not alphabetical. Reads register
    // keys just as writes do: "c" was never set.
    EXPECT_EQ(registry(), R"({"b":"int","a":"string","c":"float","d":"bool"})");
    const PomeruSDK_KeyTable table = storage.GetAllKey();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], (std::pair<std::string, std::string>{"b", "int"}));
    EXPECT_EQ(table[3], (std::pair<std::string, std::string>{"d", "bool"}));
}

// The store keeps one value per type under a key: the wallet's integer and the SDK balance's text share "Key_Gold".
TEST_F(StorageTest, AnIntAndATextUnderOneKeyLiveSideBySide) {
    store_.setInt("Key_Gold", 250);
    // This read also stores the text "0" and registers the key as "string", which decides what the
    // delete below removes.
    EXPECT_EQ(storage.GetString("Key_Gold", "0"), "0") << "the text is missing, whatever the int";
    storage.SetString("Key_Gold", "12.5");
    EXPECT_EQ(storage.GetInt("Key_Gold", 0), 250);
    EXPECT_EQ(storage.GetString("Key_Gold", "0"), "12.5");
    storage.DelateKey("Key_Gold"); // registered as "string"
    // The default of -1 would show if the integer had gone; deletion touched just the slot of the
    // registered type.
    EXPECT_EQ(store_.getInt("Key_Gold", -1), 250);
    EXPECT_FALSE(store_.hasValue("Key_Gold", platform::StoredType::String));
}

TEST_F(StorageTest, ThePrefixIsTheGameNameRightBeforeTheKey) {
    PomeruSDK_GlobalValue::GameName = "Zintar";
    storage.SetInt("checkinData_checkCount", 4, true);
    EXPECT_EQ(store_.getInt("ZintarcheckinData_checkCount"), 4);
    EXPECT_TRUE(storage.JudgeHasKey("checkinData_checkCount", true));
    // The same key without its prefix is a different key, and nothing was stored under it.
    EXPECT_FALSE(storage.JudgeHasKey("checkinData_checkCount", false));
    heard.clear();
    storage.JudgeHasKey("anything");
    EXPECT_TRUE(heard.empty()) << "a presence test raises nothing";
}

struct BoolCase {
    const char* stored;
    bool value;
};

class StoredBool : public StorageTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(StoredBool, ReadsAsABooleanWordOrOne) {
    store_.setString("flag", GetParam().stored);
    // The default passed in is the opposite of the expected value, so falling back to it would
    // fail. "yes" must read as false even with a default of true: text that is present but not
    // recognised does not count as missing.
    EXPECT_EQ(storage.GetBool("flag", !GetParam().value), GetParam().value) << '"' << GetParam().stored << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, StoredBool,
                         ::testing::Values(BoolCase{"true", true}, BoolCase{"TRUE", true}, BoolCase{" False ", false},
                                           BoolCase{"tRuE\t", true}, BoolCase{"1", true}, BoolCase{"0", false},
                                           BoolCase{"yes", false}, BoolCase{"", false}, BoolCase{"2", false}));

TEST_F(StorageTest, AnUnreadableRegistryCountsAsEmptyAndIsWrittenAfresh) {
    // The nesting is refused before it is built, not walked to the end of the stack.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    // In turn: no JSON at all, JSON that is not an object, an object whose value is not a type
    // name, and nesting beyond the limit.
    for (const std::string& text : {std::string("not json"), std::string("[1, 2]"), std::string(R"({"a": 1})"), deep}) {
        store_.setString("allKey", text);
        EXPECT_TRUE(storage.GetAllKey().empty()) << text.substr(0, 20);
        EXPECT_EQ(storage.GetInt("Lives", 3), 3) << text.substr(0, 20);
        // From the second round on, "Lives" is already in the store, yet the read registers it
        // again: registration does not depend on the value being absent.
        EXPECT_EQ(registry(), R"({"Lives":"int"})") << text.substr(0, 20);
    }
}

TEST_F(StorageTest, StoredTextThatIsNotTheObjectGivesTheDefaultAndStoresNothing) {
    store_.setString("Progress", R"({"level":"high"})");
    platform::log::clearRecent();
    EXPECT_EQ(storage.GetObject("Progress", Progress{1, "one"}), (Progress{1, "one"}));
    // The stored text is left as it was, so a failed read does not overwrite data with the
    // default.
    EXPECT_EQ(store_.getString("Progress"), R"({"level":"high"})");
    EXPECT_EQ(linesAtLeast(platform::log::Level::Error).size(), 1u);

    // A hundred thousand nested lists: refused by the parser's depth limit, with an error line that does not repeat
    // them.
    store_.setString("Progress", std::string(100'000, '[') + std::string(100'000, ']'));
    platform::log::clearRecent();
    EXPECT_EQ(storage.GetObject("Progress", Progress{1, "one"}), (Progress{1, "one"}));
    const auto errors = linesAtLeast(platform::log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nested deeper than"), std::string::npos) << errors[0];
    // The stored text is 200,000 characters long, so a line under 400 cannot contain it.
    EXPECT_LT(errors[0].size(), 400u);
}

struct DisplayCase {
    const char* type;
    // Writes straight to the store, past the manager, so the key is not registered and the type
    // passed by the caller alone decides how it is shown. A plain function pointer is enough, as
    // the lambdas capture nothing.
    void (*write)(platform::KeyValueStore&);
    const char* text;
};

class Display : public StorageTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(Display, ShowsTheStoredValueAsText) {
    GetParam().write(store_);
    EXPECT_EQ(storage.GetValInBuriedPointInfo(GetParam().type, "k"), GetParam().text);
}

// 0.1f must show as "0.1", without the digits of its binary approximation, and a missing float
// shows as "0". A boolean shows as "True" for a stored "1"; the word "true" shows as "False",
// though `GetBool` accepts it. A type name outside the four known ones gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Types, Display,
    ::testing::Values(DisplayCase{"float", [](platform::KeyValueStore& s) { s.setFloat("k", 0.5f); }, "0.5"},
                      DisplayCase{"float", [](platform::KeyValueStore& s) { s.setFloat("k", 0.1f); }, "0.1"},
                      DisplayCase{"float", [](platform::KeyValueStore&) {}, "0"},
                      DisplayCase{"int", [](platform::KeyValueStore& s) { s.setInt("k", -7); }, "-7"},
                      DisplayCase{"bool", [](platform::KeyValueStore& s) { s.setString("k", "1"); }, "True"},
                      DisplayCase{"bool", [](platform::KeyValueStore& s) { s.setString("k", "true"); }, "False"},
                      DisplayCase{"string", [](platform::KeyValueStore& s) { s.setString("k", "hi"); }, "hi"},
                      DisplayCase{"object", [](platform::KeyValueStore& s) { s.setString("k", "hi"); }, ""},
                      DisplayCase{"", [](platform::KeyValueStore& s) { s.setString("k", "hi"); }, ""}));

struct FixCase {
    const char* key;
    const char* type;
    const char* text;
    const char* stored; // the value's text afterwards
    std::vector<std::string> events;
};

class Fix : public StorageTest, public ::testing::WithParamInterface<FixCase> {};

// The key's own setting event and "ON_STORAGE_CHANGE" follow every repair, also one whose text does not parse.
TEST_P(Fix, RepairsFromTextOfTheRegisteredType) {
    const FixCase& c = GetParam();
    const std::string type = c.type;
    // Writing a first value registers the key under the type being tested, which tells `FixedKey`
    // how to parse the text. The events of this write are dropped by the clear below.
    if (type == "int") storage.SetInt(c.key, 5);
    if (type == "float") storage.SetFloat(c.key, 0.25f);
    if (type == "bool") storage.SetBool(c.key, false);
    if (type == "string") storage.SetString(c.key, "old");
    heard.clear();
    storage.FixedKey(c.key, c.text);
    EXPECT_EQ(storage.GetValInBuriedPointInfo(type, c.key), c.stored);
    EXPECT_EQ(heard, c.events);
}

// A successful repair raises "ON_STORAGE_CHANGE" for its write, then the setting's own event, then
// "ON_STORAGE_CHANGE" again. Text that does not parse skips the write and its event and keeps the
// old value: "loud" leaves 0.25. Booleans are repaired from words, so "1" fails here while " TRUE
// " works. "Lives" has no event of its own, and its integer may carry a plus sign but no fraction.
INSTANTIATE_TEST_SUITE_P(
    Keys, Fix,
    ::testing::Values(
        FixCase{"Key_Sound", "bool", "1", "False", {"soundTogChange", "ON_STORAGE_CHANGE"}},
        FixCase{"Key_Sound", "bool", " TRUE ", "True", {"ON_STORAGE_CHANGE", "soundTogChange", "ON_STORAGE_CHANGE"}},
        FixCase{"Key_AudioVol", "float", "0.5", "0.5", {"ON_STORAGE_CHANGE", "audioVolChange", "ON_STORAGE_CHANGE"}},
        FixCase{"Key_AudioVol", "float", "loud", "0.25", {"audioVolChange", "ON_STORAGE_CHANGE"}},
        FixCase{"Lives", "int", "+12", "12", {"ON_STORAGE_CHANGE", "ON_STORAGE_CHANGE"}},
        FixCase{"Lives", "int", "1.5", "5", {"ON_STORAGE_CHANGE"}},
        FixCase{"Key_BgMusic",
                "string",
                "anything",
                "anything",
                {"ON_STORAGE_CHANGE", "musTogChange", "ON_STORAGE_CHANGE"}}));

TEST_F(StorageTest, RepairingAnUnregisteredKeyDoesNothing) {
    // Stored directly, so the registry does not know the key and the repair has no type to go by.
    store_.setInt("Lives", 5);
    storage.FixedKey("Lives", "9");
    EXPECT_EQ(store_.getInt("Lives"), 5);
    EXPECT_TRUE(heard.empty());
}

TEST_F(StorageTest, DeletingKeyGoldReloadsTheBalanceBeforeTellingTheLabels) {
    storage.onGoldReload = [this] { heard.emplace_back("reload"); };
    storage.SetString("Key_Gold", "40");
    heard.clear();
    storage.DelateKey("Key_Gold");
    // The reload runs first so that labels answering "ON_COIN_CHANGE" read the new balance, not
    // the deleted one.
    EXPECT_EQ(heard, (std::vector<std::string>{"reload", "ON_COIN_CHANGE", "ON_STORAGE_CHANGE"}));
    EXPECT_EQ(registry(), "{}");
    heard.clear();
    storage.DelateKey("Key_Gold"); // no longer registered: deleted silently
    EXPECT_TRUE(heard.empty());
}

TEST_F(StorageTest, APrefixedDeleteLooksUpTheEventByTheKeyAsPassed) {
    PomeruSDK_GlobalValue::GameName = "Zintar";
    storage.SetBool("Key_Vibrate", true, true);
    heard.clear();
    storage.DelateKey("Key_Vibrate", true);
    // The value is deleted under "ZintarKey_Vibrate", but its event is found by "Key_Vibrate";
    // looking it up by the prefixed name would miss it.
    EXPECT_EQ(heard, (std::vector<std::string>{"vibrateTogChange", "ON_STORAGE_CHANGE"}));
    EXPECT_FALSE(store_.hasKey("ZintarKey_Vibrate"));
}

// Listeners that read their setting in response store the default again, each read registering anew.
struct SoundReader {
    PomeruSDK_StorageMgr* storage;
    void Read() { storage->GetBool("Key_Sound", true); }
};

TEST_F(StorageTest, DeletingEverythingRaisesEverySettingEventInOrder) {
    storage.SetBool("Key_Sound", false);
    // Written past the manager and absent from the registry, to show that deleting without a key
    // empties the whole store and not just the registered keys.
    store_.setInt("Zintar_Score", 10);
    SoundReader reader{&storage};
    PomeruSDK_EventCenter::GetInstance().AddEventListener("soundTogChange", reader, &SoundReader::Read);
    heard.clear();
    storage.DelateKey();
    // The first "ON_STORAGE_CHANGE" is nested: it comes from the reader storing its default while
    // "soundTogChange" is still being delivered. The last one closes the deletion.
    EXPECT_EQ(heard, (std::vector<std::string>{"ON_COIN_CHANGE", "soundTogChange", "ON_STORAGE_CHANGE", "musTogChange",
                                               "vibrateTogChange", "audioVolChange", "ON_STORAGE_CHANGE"}));
    EXPECT_FALSE(store_.hasKey("Zintar_Score"));
    // "1" is the default the reader wrote back, not the false stored earlier. It survives because
    // the store is emptied before the events are raised.
    EXPECT_EQ(store_.getString("Key_Sound"), "1");
    EXPECT_EQ(registry(), R"({"Key_Sound":"bool"})");

    heard.clear();
    // Unlike `DelateKey()` without arguments, this raises nothing and so gives listeners no chance
    // to write values back.
    storage.DelateAllKey();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(store_.hasKey("allKey"));
}

} // namespace
