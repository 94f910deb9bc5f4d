/*
 * Checks the encrypted preferences, whose values are sealed under a key derived from a password, a
 * salt and cost limits, and stored under hashed names beside the plain ones. Tests that inspect or
 * damage stored bytes use the memory backend and its row map, while those about persistence, file
 * contents and atomic commits use a real database file. Settings with the lowest derivation limits
 * keep the repeated derivations quick. The fixture captures the log, since some tests check what
 * was written there and what was kept out.
 */
#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

namespace {

using prefs_test::FastSettings;
using prefs_test::ReadFile;
using prefs_test::TempDir;

// A SecurePrefs refers to the store, so tests create it as a local, which ends before the
// fixture's members do. The store in turn is destroyed before the folder that holds its file.
struct SecureFixture : ::testing::Test {
    SecureFixture() { world.log().SetCapture(true); }
    eng::MemoryPrefsBackend& NewMemory() {
        auto b = std::make_unique<eng::MemoryPrefsBackend>();
        // The reference stays valid only while this store lives; assigning another store destroys
        // the backend behind it.
        auto& ref = *b;
        store = std::make_unique<eng::PrefsStore>(std::move(b));
        return ref;
    }
    bool LogMentions(std::string_view text) const {
        for (const auto& line : const_cast<eng::World&>(world).log().Captured())
            if (line.message.find(text) != std::string::npos) return true;
        return false;
    }
    eng::World world;
    TempDir dir;
    std::unique_ptr<eng::PrefsStore> store;
};

TEST_F(SecureFixture, ValuesRoundTripThroughTheFileAndAFreshDerivation) {
    // A value this long shows that sealing and storage are not limited to short strings.
    const std::string big(100000, 'x');
    const std::string nul("a\0b", 3);
    {
        store = eng::PrefsStore::OpenFile(dir.file("prefs.db"));
        eng::SecurePrefs secure(*store, FastSettings());
        ASSERT_TRUE(secure.ready());
        EXPECT_TRUE(secure.SetString("USERGOODS", "500/20/2"));
        EXPECT_TRUE(secure.SetString("USERMISSIONDATE", ""));
        EXPECT_TRUE(secure.SetString("big", big));
        EXPECT_TRUE(secure.SetString("nul", nul));
        // The empty string is a usable key like any other.
        EXPECT_TRUE(secure.SetString("", "empty key"));
        EXPECT_TRUE(secure.SetInt("zero", 0));
        EXPECT_TRUE(secure.SetInt("min", INT_MIN));
        EXPECT_TRUE(secure.SetInt("max", INT_MAX));
        EXPECT_TRUE(secure.SetInt("neg", -1));
        EXPECT_TRUE(secure.SetString("USERGOODS", "600/20/2"));  // overwrite
    }
    store = eng::PrefsStore::OpenFile(dir.file("prefs.db"));
    // The key is derived again from the same settings, so these reads work only if derivation
    // gives the same result each time and nothing depended on the first object.
    eng::SecurePrefs secure(*store, FastSettings());
    EXPECT_EQ(secure.GetString("USERGOODS"), "600/20/2");
    EXPECT_TRUE(secure.HasKey("USERMISSIONDATE"));
    EXPECT_EQ(secure.GetString("USERMISSIONDATE", "d"), "");
    EXPECT_EQ(secure.GetString("big"), big);
    EXPECT_EQ(secure.GetString("nul"), nul);
    EXPECT_EQ(secure.GetString(""), "empty key");
    EXPECT_EQ(secure.GetInt("zero", 5), 0);
    EXPECT_EQ(secure.GetInt("min"), INT_MIN);
    EXPECT_EQ(secure.GetInt("max"), INT_MAX);
    EXPECT_EQ(secure.GetInt("neg"), -1);
    // Missing keys and the other type give the default.
    EXPECT_EQ(secure.GetString("GAMESETTING", "1/100/50"), "1/100/50");
    // The stored type counts here too: a string read as an int gives the default, and so does an
    // int read as a string below.
    EXPECT_EQ(secure.GetInt("USERGOODS", -7), -7);
    EXPECT_EQ(secure.GetString("max", "d"), "d");
    EXPECT_FALSE(secure.HasKey("GAMESETTING"));
}

TEST_F(SecureFixture, AnotherPasswordSaltOrLimitReadsAbsent) {
    NewMemory();
    eng::SecurePrefs writer(*store, FastSettings());
    ASSERT_TRUE(writer.SetString("USERLANGUAGE", "3"));
    ASSERT_TRUE(writer.SetInt("USERCHAR0", 4));

    // Each row changes a single input and leaves the others alone, for example the last password
    // letter from j to k or the operations limit by one. That shows that each input on its own
    // takes part in the derived key.
    struct Case {
        const char* what;
        eng::PrefsSettings settings;
    } cases[] = {
        {"password", FastSettings("abcdefghik", "klmnopqrst1234")},
        {"salt letters", FastSettings("abcdefghij", "klmnopqrsu1234")},
        {"salt digits", FastSettings("abcdefghij", "klmnopqrst1235")},
        {"ops limit", [] { auto s = FastSettings(); s.opsLimit += 1; return s; }()},
        {"memory limit", [] { auto s = FastSettings(); s.memLimit *= 2; return s; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SecurePrefs other(*store, c.settings);
        ASSERT_TRUE(other.ready());
        EXPECT_FALSE(other.HasKey("USERLANGUAGE"));
        EXPECT_EQ(other.GetString("USERLANGUAGE", "none"), "none");
        EXPECT_EQ(other.GetInt("USERCHAR0", -1), -1);
        // Its own writes do not disturb the first pair's data.
        EXPECT_TRUE(other.SetString("USERLANGUAGE", "9"));
        EXPECT_EQ(other.GetString("USERLANGUAGE"), "9");
    }
    EXPECT_EQ(writer.GetString("USERLANGUAGE"), "3");
    // A new object with the original settings finds the value, so access follows from the settings
    // and not from the writer instance.
    EXPECT_EQ(eng::SecurePrefs(*store, FastSettings()).GetInt("USERCHAR0"), 4);
}

TEST_F(SecureFixture, DamagedOrMovedValuesReadAbsentAndLogOnlyTheHash) {
    auto& mem = NewMemory();
    eng::SecurePrefs secure(*store, FastSettings());
    const std::string secret = "super-secret-value";
    ASSERT_TRUE(secure.SetString("USERCLOUDDATE", secret));
    ASSERT_TRUE(secure.SetString("OTHER", "other-value"));
    ASSERT_EQ(mem.sealedRows().size(), 2u);
    auto& rows = mem.sealedRows();
    // A separate cipher from the same settings yields the same name hashes, which is how the test
    // finds the row of each key in the backend.
    const auto cipher = eng::PrefsCipher::Derive(FastSettings());
    const auto hashA = cipher->HashName("USERCLOUDDATE");
    const auto hashB = cipher->HashName("OTHER");
    const eng::Bytes nameA(hashA.begin(), hashA.end());
    const eng::Bytes goodA = rows.at(nameA);
    const eng::Bytes goodB = rows.at(eng::Bytes(hashB.begin(), hashB.end()));
    const std::string keyA = "USERCLOUDDATE";
    // The tag is derived from the hashed name, so a log line can identify a row without giving
    // away its key.
    const std::string tagA = eng::NameTag(nameA);

    std::vector<std::pair<std::string, eng::Bytes>> damaged;
    // The step grows with the row, which caps the number of flipped copies at 40. A row of 100
    // bytes, for example, steps by 3 and gives 34 copies.
    for (std::size_t i = 0; i < goodA.size(); i += 1 + goodA.size() / 40) {
        eng::Bytes b = goodA;
        b[i] ^= 0x01;
        damaged.emplace_back("flip at " + std::to_string(i), b);
    }
    // The stepping loop can pass over the final byte, so it gets its own case.
    damaged.emplace_back("last byte flipped", [&] { auto b = goodA; b.back() ^= 0x80; return b; }());
    damaged.emplace_back("truncated by one", eng::Bytes(goodA.begin(), goodA.end() - 1));
    damaged.emplace_back("nonce only", eng::Bytes(goodA.begin(), goodA.begin() + 24));
    damaged.emplace_back("empty", eng::Bytes());
    // This value is intact and sealed under the same key, so it can be refused only if a sealed
    // value is tied to the name it was stored under.
    damaged.emplace_back("another key's value", goodB);
    damaged.emplace_back("extended", [&] { auto b = goodA; b.push_back(0); return b; }());

    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        // Clearing first makes sure that the tag found below was logged for this case and not for
        // an earlier one.
        world.log().ClearCaptured();
        // Writing into the row map goes around SecurePrefs, as if the stored bytes had changed on
        // their own.
        rows[nameA] = bytes;
        EXPECT_EQ(secure.GetString(keyA, "absent"), "absent");
        // HasKey must agree with GetString, so the mere presence of a row is not enough; the value
        // has to open as well.
        EXPECT_FALSE(secure.HasKey(keyA));
        EXPECT_TRUE(LogMentions(tagA));
    }
    // The intact neighbour still reads, and a new write repairs the key.
    rows[nameA] = goodA;
    EXPECT_TRUE(secure.HasKey(keyA));
    // The row is made bad again so that the write below has to replace a value that cannot be
    // opened.
    rows[nameA] = goodB;
    EXPECT_TRUE(secure.SetString(keyA, "fresh"));
    EXPECT_EQ(secure.GetString(keyA), "fresh");
    // Neither the value, the key name nor the password may appear in a log message.
    for (const auto& line : world.log().Captured()) {
        EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("USERCLOUDDATE"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("abcdefghij"), std::string::npos) << line.message;
    }
}

TEST_F(SecureFixture, FileHoldsNoClearKeyOrValueAndNoncesDiffer) {
    store = eng::PrefsStore::OpenFile(dir.file("prefs.db"));
    eng::SecurePrefs secure(*store, FastSettings());
    ASSERT_TRUE(secure.SetString("MARKERKEYNAME", "MARKERVALUETEXT"));
    ASSERT_TRUE(secure.SetString("SAMEVALUEKEY1", "MARKERVALUETEXT"));
    // The store is still open, so recent writes may be only in the write-ahead log. Both files are
    // searched for that reason; a file that does not exist adds an empty string.
    const std::string bytes = ReadFile(dir.file("prefs.db")) + ReadFile(dir.file("prefs.db-wal"));
    ASSERT_FALSE(bytes.empty());
    for (const char* clear : {"MARKERKEYNAME", "MARKERVALUETEXT", "SAMEVALUEKEY1", "abcdefghij", "klmnopqrst1234"})
        EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;

    // Random nonces: equal values never seal to equal bytes, not even on a rewrite.
    auto mem = std::make_unique<eng::MemoryPrefsBackend>();
    // The reference is taken before the backend moves into memStore and is valid for as long as
    // memStore lives.
    auto& rows = mem->sealedRows();
    eng::PrefsStore memStore(std::move(mem));
    eng::SecurePrefs inMemory(memStore, FastSettings());
    inMemory.SetString("A", "same");
    inMemory.SetString("B", "same");
    ASSERT_EQ(rows.size(), 2u);
    // This is a copy, because the rewrite below replaces the bytes in the map.
    const eng::Bytes first = rows.begin()->second;
    EXPECT_NE(first, std::next(rows.begin())->second);
    // The rows are keyed by hash, so either A or B can come first. Writing both again makes sure
    // that the first row was rewritten.
    inMemory.SetString("A", "same");
    inMemory.SetString("B", "same");
    EXPECT_NE(first, rows.begin()->second);
}

TEST_F(SecureFixture, DeletesTouchOnlyEncryptedKeys) {
    NewMemory();
    eng::SecurePrefs secure(*store, FastSettings());
    eng::PlayerPrefs plain(*store);
    // Using one name in both halves of the store shows that a delete on the encrypted side leaves
    // the plain value of that name alone.
    plain.SetString("USERGOODS", "plain twin");
    secure.SetString("USERGOODS", "1/2/3");
    secure.SetString("USERCHAR0", "0/0/1");
    EXPECT_TRUE(secure.DeleteKey("USERGOODS"));
    EXPECT_FALSE(secure.HasKey("USERGOODS"));
    EXPECT_TRUE(secure.HasKey("USERCHAR0"));
    EXPECT_EQ(plain.GetString("USERGOODS"), "plain twin");
    EXPECT_TRUE(secure.DeleteAll());
    EXPECT_FALSE(secure.HasKey("USERCHAR0"));
    EXPECT_EQ(plain.GetString("USERGOODS"), "plain twin");
}

TEST_F(SecureFixture, BatchIsAtomicInTheFile) {
    store = eng::PrefsStore::OpenFile(dir.file("prefs.db"));
    {
        eng::SecurePrefs secure(*store, FastSettings());
        secure.SetString("USERGOODS", "100/0/0");
        secure.SetString("USER0ITEM3", "0/3/0/0/0/0/0");
        auto b = secure.Batch();
        // The batch mixes two overwrites with one new key, and all three must be visible after a
        // single Commit.
        b.SetString("USERGOODS", "50/0/0").SetString("USER0ITEM3", "0/3/1/0/0/0/0").SetInt("count", 1);
        ASSERT_TRUE(b.Commit());
        EXPECT_EQ(secure.GetString("USERGOODS"), "50/0/0");
        EXPECT_EQ(secure.GetString("USER0ITEM3"), "0/3/1/0/0/0/0");
        EXPECT_EQ(secure.GetInt("count"), 1);
    }
    // Refuse the second row written from now on: the batch must leave no trace.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("prefs.db").c_str(), &raw), SQLITE_OK);
    // The trigger counts inserts into the secure table and refuses once the count reaches 2. In
    // the batch below, USERGOODS raises it from 0 to 1 and goes in, the delete does not fire it,
    // and USER0ITEM3 raises it to 2 and is refused. ABORT undoes only that last statement, so the
    // first write and the delete are taken back only by rolling back the whole transaction.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE n(c INTEGER); INSERT INTO n VALUES(0);"
                           "CREATE TRIGGER t BEFORE INSERT ON secure BEGIN UPDATE n SET c = c + 1; "
                           "SELECT RAISE(ABORT, 'refused') WHERE (SELECT c FROM n) >= 2; END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    store = eng::PrefsStore::OpenFile(dir.file("prefs.db"));
    eng::SecurePrefs secure(*store, FastSettings());
    auto b = secure.Batch();
    b.SetString("USERGOODS", "0/0/0").DeleteKey("count").SetString("USER0ITEM3", "bad");
    EXPECT_FALSE(b.Commit());
    EXPECT_EQ(secure.GetString("USERGOODS"), "50/0/0");
    EXPECT_EQ(secure.GetString("USER0ITEM3"), "0/3/1/0/0/0/0");
    // The delete came before the refused write, so count is present again only because the
    // rollback covers deletes too.
    EXPECT_EQ(secure.GetInt("count"), 1);
}

TEST_F(SecureFixture, WithoutUsableSettingsEverythingIsRefusedQuietly) {
    auto& mem = NewMemory();
    // nullopt stands for settings that could not be used. The object can still be built and
    // called: writes and deletes return false, and reads give the caller's default.
    eng::SecurePrefs secure(*store, std::nullopt);
    EXPECT_FALSE(secure.ready());
    EXPECT_TRUE(world.log().Contains("encrypted store is disabled"));
    EXPECT_FALSE(secure.SetString("USERGOODS", "1/1/1"));
    EXPECT_FALSE(secure.SetInt("n", 1));
    EXPECT_FALSE(secure.DeleteKey("n"));
    EXPECT_FALSE(secure.DeleteAll());
    auto b = secure.Batch();
    // Queueing on a disabled store does no harm; the refusal is reported by Commit.
    b.SetString("a", "b");
    EXPECT_FALSE(b.Commit());
    EXPECT_EQ(secure.GetString("USERGOODS", "0/0/0"), "0/0/0");
    EXPECT_EQ(secure.GetInt("n", 3), 3);
    // The backend recorded no write at all, so the calls were turned away before they reached
    // storage.
    EXPECT_TRUE(mem.writes().empty());
}

}  // namespace
