/*
 * Holds the in-memory store and the SQLite store to the same behaviour through the KeyValueStore
 * interface. The parameterised tests write through store(), then use reopen(), which commits and,
 * for SQLite, reads back from a freshly opened file. Several run one check lambda on both sides of
 * that step, so pending and saved values must agree. A last test outside the fixture covers range
 * checking of stored ints.
 */
#include "platform/storage/memory_store.hpp"
#include "platform/storage/sqlite_store.hpp"

#include "test_files.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;
using test::TempFolder;

// persistent decides which store make() creates and whether reopen() really closes it.
struct Backend {
    const char* name;
    bool persistent;
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// Every case runs on both back ends; reopen() is where the SQLite file has to give back what was written.
class KeyValueStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // A fatal failure here skips the test body, so tests use store() without checking it. Clearing
    // the log limits the check in TearDown to lines from this test.
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        log::clearRecent();
        store_ = make();
        ASSERT_NE(store_, nullptr);
    }

    // A failed write can heal itself on the next commit and hide from the values; the log still tells.
    void TearDown() override {
        // The SQLite store commits once more when it is destroyed, so it goes before the log is
        // checked and while its folder still exists.
        store_.reset();
        EXPECT_FALSE(test::loggedError("storage:"));
    }

    // The path is the same on each call, which is what lets reopen() find the values written
    // earlier.
    std::unique_ptr<KeyValueStore> make() {
        if (GetParam().persistent) return SqliteStore::open(folder_.path() / "store.db");
        return std::make_unique<MemoryStore>();
    }

    // Ends the frame and, for a file-backed store, closes it and opens the file again.
    KeyValueStore& reopen() {
        store_->commit();
        if (GetParam().persistent) {
            // The old store has to go first: a file is refused while another store holds it, and
            // plain assignment would open the new one before closing the old. References taken
            // from store() earlier dangle after this.
            store_.reset();
            store_ = make();
        }
        return *store_;
    }

    KeyValueStore& store() { return *store_; }

private:
    TempFolder folder_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(KeyValueStoreTest, IntsRoundTrip) {
    const std::vector<int> values = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (std::size_t i = 0; i < values.size(); ++i) store().setInt("int " + std::to_string(i), values[i]);
    KeyValueStore& reopened = reopen();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(reopened.getInt("int " + std::to_string(i), 42), values[i]) << "value " << values[i];
    }
}

TEST_P(KeyValueStoreTest, FloatsRoundTripBitForBit) {
    using Limits = std::numeric_limits<float>;
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       1.5f,
                                       -3.25e-7f,
                                       Limits::max(),
                                       Limits::min(),
                                       Limits::denorm_min(),
                                       Limits::infinity(),
                                       -Limits::infinity(),
                                       0.1f};
    for (std::size_t i = 0; i < values.size(); ++i) store().setFloat("float " + std::to_string(i), values[i]);
    store().setFloat("nan", Limits::quiet_NaN());
    KeyValueStore& reopened = reopen();
    for (std::size_t i = 0; i < values.size(); ++i) {
        float read = reopened.getFloat("float " + std::to_string(i), 42.0f);
        // Compared as bits because 0.0f == -0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(values[i]))
            << "wrote " << values[i] << ", read " << read;
    }
    // A NaN equals nothing, itself included, so isnan does the check.
    EXPECT_TRUE(std::isnan(reopened.getFloat("nan", 42.0f)));
}

TEST_P(KeyValueStoreTest, StringsRoundTrip) {
    // The s suffix keeps the zero byte: a plain literal would end at "nul". The literal with
    // \xc3\xb8 is split because a hex escape takes in each hex digit that follows, and the d and e
    // of "de" are hex digits.
    const std::vector<std::string> values = {
        "",
        "plain",
        "it's'; DROP TABLE kv; --",
        "nul\0inside"s,
        "\xc3\xbcnic\xc3\xb8"
        "de \xf0\x9f\x8e\xae",
        std::string(100'000, 'x'),
    };
    for (std::size_t i = 0; i < values.size(); ++i) store().setString("string " + std::to_string(i), values[i]);
    KeyValueStore& reopened = reopen();
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(reopened.getString("string " + std::to_string(i), "fallback"), values[i]) << "case " << i;
    }
}

TEST_P(KeyValueStoreTest, UnusualKeysStayDistinct) {
    // Here "a" and "a\0b" part only after a zero byte, "a" and "A" only in case, and % and _ are
    // wildcards in SQL LIKE. Each key stores its index plus one, so no two share a value and none
    // matches the default of 0.
    const std::vector<std::string> keys = {"", "a", "a\0b"s, "A", "it's", "%", "_", "\xe9\x8d\xb5"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A default string_view, with no characters behind it, is the empty key too.
        store().setInt(keys[i].empty() ? std::string_view() : std::string_view(keys[i]), static_cast<int>(i) + 1);
    }
    KeyValueStore& reopened = reopen();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.getInt(keys[i]), static_cast<int>(i) + 1) << "key index " << i;
    }
}

TEST_P(KeyValueStoreTest, OneKeyHoldsOneValuePerType) {
    store().setInt("Key_Gold", 250);
    store().setString("Key_Gold", "two hundred and fifty");
    store().setFloat("Key_Gold", 2.5f);
    store().setInt("Key_Gold", 300); // replaces the int only
    store().setString("Key_Text", "only text");
    auto check = [](KeyValueStore& s) {
        EXPECT_TRUE(s.hasValue("Key_Text", StoredType::String));
        EXPECT_FALSE(s.hasValue("Key_Text", StoredType::Int)) << "a text does not make an int";
        EXPECT_FALSE(s.hasValue("Key_Text", StoredType::Float));
        EXPECT_TRUE(s.hasValue("Key_Gold", StoredType::Float));
        EXPECT_EQ(s.getInt("Key_Gold"), 300);
        EXPECT_EQ(s.getString("Key_Gold"), "two hundred and fifty");
        EXPECT_EQ(s.getFloat("Key_Gold"), 2.5f);
    };
    // Run before and after reopening, so the values must be right both while pending and once read
    // from the file.
    check(store());
    check(reopen());
}

TEST_P(KeyValueStoreTest, DeleteKeyRemovesEveryTypeAndNothingElse) {
    store().setInt("Key_Gold", 250);
    store().setString("Key_Gold", "lots");
    store().setFloat("Key_Gold", 1.0f);
    store().setInt("Key_Gems", 3);
    // Committed first, so the delete has to remove rows already in the file and not just pending
    // ones.
    reopen().deleteKey("Key_Gold");
    auto check = [](KeyValueStore& s) {
        EXPECT_FALSE(s.hasKey("Key_Gold"));
        EXPECT_EQ(s.getInt("Key_Gold", -1), -1);
        EXPECT_EQ(s.getString("Key_Gold", "none"), "none");
        EXPECT_EQ(s.getFloat("Key_Gold", -1.0f), -1.0f);
        EXPECT_EQ(s.getInt("Key_Gems"), 3);
    };
    check(store());
    check(reopen());
}

TEST_P(KeyValueStoreTest, DeleteValueRemovesOnlyThatType) {
    store().setInt("Key_Gold", 250);
    store().setString("Key_Gold", "12.5");
    store().setString("Key_Text", "only text");
    store().deleteValue("Key_Gold", StoredType::String);
    store().deleteValue("Key_Text", StoredType::String);
    store().deleteValue("Key_Text", StoredType::Int); // nothing of that type: nothing happens
    store().deleteValue("Key_None", StoredType::Float);
    auto check = [](KeyValueStore& s) {
        EXPECT_EQ(s.getInt("Key_Gold"), 250);
        EXPECT_FALSE(s.hasValue("Key_Gold", StoredType::String));
        EXPECT_FALSE(s.hasKey("Key_Text")) << "a key left without values is gone";
        EXPECT_FALSE(s.hasKey("Key_None"));
    };
    check(store());
    check(reopen());
}

TEST_P(KeyValueStoreTest, AbsentValuesGiveTheFallback) {
    store().setString("only text", "hello");
    store().setInt("deleted", 5);
    store().deleteKey("deleted");
    struct Case {
        const char* key;
        bool present;
    };
    // "only text" exists as a key, yet the numeric getters still return their fallback: a string
    // under the key is not converted. With no fallback given they return 0.
    for (const Case& c : {Case{"never set", false}, Case{"only text", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().hasKey(c.key), c.present);
        EXPECT_EQ(store().getInt(c.key, 7), 7);
        EXPECT_EQ(store().getFloat(c.key, 2.5f), 2.5f);
        EXPECT_EQ(store().getInt(c.key), 0);
        EXPECT_EQ(store().getFloat(c.key), 0.0f);
    }
    EXPECT_EQ(store().getString("never set", "fallback"), "fallback");
    EXPECT_EQ(store().getString("never set"), "");
    EXPECT_EQ(store().getString("deleted", "fallback"), "fallback");
}

// Several changes to the same data inside one frame: the file must end up as the last one left it.
TEST_P(KeyValueStoreTest, LastChangeInAFrameWins) {
    // frame makes the changes under test. value is what getInt returns afterwards, which is its
    // default of 0 where k is gone. otherKept tells whether an untouched key survives; it is false
    // where deleteAll ran.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> frame;
        bool present;
        int value;
        bool otherKept;
    };
    const std::vector<Case> cases = {
        {"set twice",
         [](KeyValueStore& s) {
             s.setInt("k", 1);
             s.setInt("k", 2);
         },
         true, 2, true},
        {"set then delete",
         [](KeyValueStore& s) {
             s.setInt("k", 1);
             s.deleteKey("k");
         },
         false, 0, true},
        {"delete then set",
         [](KeyValueStore& s) {
             s.deleteKey("k");
             s.setInt("k", 3);
         },
         true, 3, true},
        {"set then delete all",
         [](KeyValueStore& s) {
             s.setInt("k", 1);
             s.deleteAll();
         },
         false, 0, false},
        {"delete all then set",
         [](KeyValueStore& s) {
             s.deleteAll();
             s.setInt("k", 4);
         },
         true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a store that already holds k = 9 and other, committed by
        // reopen(). In "set then delete", the saved 9 must go as well as the pending 1.
        store().deleteAll();
        store().setInt("k", 9);
        store().setString("other", "kept unless everything goes");
        reopen();
        // store() is called again because reopen() may have replaced the object.
        c.frame(store());
        KeyValueStore& reopened = reopen();
        EXPECT_EQ(reopened.hasKey("k"), c.present);
        EXPECT_EQ(reopened.getInt("k"), c.value);
        EXPECT_EQ(reopened.hasKey("other"), c.otherKept);
    }
}

TEST_P(KeyValueStoreTest, DeleteAllEmptiesTheStore) {
    store().setInt("a", 1);
    store().setFloat("b", 2.0f);
    store().setString("c", "3");
    reopen().deleteAll();
    auto check = [](KeyValueStore& s) {
        for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(s.hasKey(key)) << key;
    };
    check(store());
    check(reopen());
    // An emptied store must still take new values and save them.
    store().setInt("a", 5);
    EXPECT_EQ(reopen().getInt("a"), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, KeyValueStoreTest,
                         ::testing::Values(Backend{"Memory", false}, Backend{"Sqlite", true}),
                         [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

TEST(StoredIntInRange, OutOfRangeValuesFallBackAfterAnErrorLineNamingTheKey) {
    MemoryStore store;
    store.setInt("skin", 3);
    store.setInt("flag", 2147483647);
    store.setString("text", "7");
    log::clearRecent();
    EXPECT_EQ(getIntInRange(store, "skin", 1, 1, 9), 3);
    EXPECT_EQ(getIntInRange(store, "missing", 1, 1, 9), 1);
    EXPECT_EQ(getIntInRange(store, "text", 1, 1, 9), 1) << "no int under the key";
    // Neither a missing value nor one of another type counts as out of range, so both give the
    // fallback without a log line.
    EXPECT_TRUE(log::recent(4).empty());
    // 2147483647 lies above 1, so the fallback 0 comes back and the log names value, key, range
    // and fallback.
    EXPECT_EQ(getIntInRange(store, "flag", 0, 0, 1), 0);
    EXPECT_TRUE(test::loggedError("the value 2147483647 under \"flag\" is outside 0 to 1; using 0"));
}

} // namespace
} // namespace platform
