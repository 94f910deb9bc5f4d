/*
 * Runs one set of tests for the plain preferences against two backends, an in-memory one and a
 * database file, chosen by the test parameter. The fixture owns a store and a PlayerPrefs built on
 * it, and Reopen rebuilds both so that file tests read back from disk. Where a test needs a
 * failing write, the memory backend has a switch for it, while the file gets a database trigger.
 */
#include "PrefsTestUtil.h"

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

namespace {

using prefs_test::TempDir;

enum class Backend { Memory, File };

class PlayerPrefsTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { Reopen(); }
    // SetUp makes the first call; later calls come only from the file branches, because the memory
    // backend belongs to the store and goes away with it.
    void Reopen() {
        // prefs is built on a reference to the store, so it has to go first.
        prefs.reset();
        store.reset();
        if (GetParam() == Backend::Memory) {
            if (!mem) {
                auto b = std::make_unique<eng::MemoryPrefsBackend>();
                // The raw pointer is taken before ownership moves into the store. It lets tests
                // reach the failure switch and flush count, and stays null in file mode, which is
                // what the later checks of mem rely on.
                mem = b.get();
                store = std::make_unique<eng::PrefsStore>(std::move(b));
            }
        } else {
            store = eng::PrefsStore::OpenFile(dir.file("prefs.db"));
            // An empty path counts as a failed open. A failed ASSERT leaves only this function, so
            // prefs is not built in that case.
            ASSERT_FALSE(store->path().empty());
        }
        prefs = std::make_unique<eng::PlayerPrefs>(*store);
    }
    eng::World world;
    // Members are destroyed in reverse order, so prefs and store are gone before the folder is
    // removed.
    TempDir dir;
    eng::MemoryPrefsBackend* mem = nullptr;
    std::unique_ptr<eng::PrefsStore> store;
    std::unique_ptr<eng::PlayerPrefs> prefs;
};

TEST_P(PlayerPrefsTest, TypedValuesRoundTripAndSurviveReopen) {
    // The explicit length keeps the bytes after the embedded NUL; without it the string would end
    // at "a".
    const std::string nul("a\0b", 3);
    ASSERT_TRUE(prefs->SetInt("i0", 0));
    ASSERT_TRUE(prefs->SetInt("imin", INT_MIN));
    ASSERT_TRUE(prefs->SetInt("imax", INT_MAX));
    ASSERT_TRUE(prefs->SetFloat("f", -1.25f));
    ASSERT_TRUE(prefs->SetFloat("ftiny", 1e-30f));
    ASSERT_TRUE(prefs->SetString("s", "0/1/2"));
    ASSERT_TRUE(prefs->SetString("empty", ""));
    ASSERT_TRUE(prefs->SetString("nul", nul));
    ASSERT_TRUE(prefs->SetString("utf8", "한국어 ü"));
    // The quote would end a string literal early if the key were pasted into the SQL text, so this
    // key works only when it is handled purely as data.
    ASSERT_TRUE(prefs->SetString("quote'; DROP TABLE plain;--", "x"));
    if (GetParam() == Backend::File) Reopen();
    // The default 7 differs from the stored 0, so a lost value cannot pass as a stored zero.
    EXPECT_EQ(prefs->GetInt("i0", 7), 0);
    EXPECT_EQ(prefs->GetInt("imin"), INT_MIN);
    EXPECT_EQ(prefs->GetInt("imax"), INT_MAX);
    EXPECT_EQ(prefs->GetFloat("f"), -1.25f);
    EXPECT_EQ(prefs->GetFloat("ftiny"), 1e-30f);
    EXPECT_EQ(prefs->GetString("s"), "0/1/2");
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->GetString("empty", "d"), "");
    EXPECT_EQ(prefs->GetString("nul"), nul);
    EXPECT_EQ(prefs->GetString("utf8"), "한국어 ü");
    EXPECT_EQ(prefs->GetString("quote'; DROP TABLE plain;--"), "x");
    EXPECT_EQ(prefs->GetInt("i0", 7), 0);  // the odd key above did nothing to the table
}

TEST_P(PlayerPrefsTest, MissingOrOtherTypeGivesTheDefault) {
    prefs->SetInt("int", 5);
    prefs->SetFloat("float", 2.5f);
    prefs->SetString("string", "7");
    // Each row holds what the three getters must return for one key. Only the getter of the stored
    // type sees the value: "int" gives 5, then the defaults -1.5 and "def". The string "7" is not
    // parsed, so GetInt gives -1 for it.
    struct Case {
        const char* key;
        int i;
        float f;
        const char* s;
    } cases[] = {
        {"missing", -1, -1.5f, "def"},
        {"int", 5, -1.5f, "def"},
        {"float", -1, 2.5f, "def"},
        {"string", -1, -1.5f, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs->GetInt(c.key, -1), c.i);
        EXPECT_EQ(prefs->GetFloat(c.key, -1.5f), c.f);
        EXPECT_EQ(prefs->GetString(c.key, "def"), c.s);
    }
    // A later set of another type replaces the value and its type.
    prefs->SetString("int", "now text");
    EXPECT_EQ(prefs->GetInt("int", -1), -1);
    EXPECT_EQ(prefs->GetString("int"), "now text");
}

TEST_P(PlayerPrefsTest, DeleteKeyAndDeleteAllLeaveEncryptedKeys) {
    eng::SecurePrefs secure(*store, prefs_test::FastSettings());
    ASSERT_TRUE(secure.SetString("USERGOODS", "1/2/3"));
    prefs->SetInt("SETTYPE0", 1);
    prefs->SetInt("SETTYPE1", 0);
    EXPECT_TRUE(prefs->DeleteKey("SETTYPE0"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(prefs->DeleteKey("never-set"));
    EXPECT_FALSE(prefs->HasKey("SETTYPE0"));
    EXPECT_TRUE(prefs->HasKey("SETTYPE1"));
    EXPECT_TRUE(prefs->DeleteAll());
    EXPECT_FALSE(prefs->HasKey("SETTYPE1"));
    EXPECT_EQ(secure.GetString("USERGOODS"), "1/2/3");
}

TEST_P(PlayerPrefsTest, BatchWritesTogetherOrNotAtAll) {
    prefs->SetInt("A", 1);
    prefs->SetInt("B", 1);
    if (GetParam() == Backend::Memory) {
        mem->SetFailWrites(true);
    } else {
        // Make the last write of the batch fail inside the database.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(store->path().c_str(), &raw), SQLITE_OK);
        // ABORT undoes just the statement that failed, so the rows for A and B, written before C,
        // disappear only if the whole batch runs in one transaction that is rolled back.
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TRIGGER boom BEFORE INSERT ON plain WHEN NEW.key='C' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        Reopen();
    }
    auto b = prefs->Batch();
    // C is queued last so that the other changes come before the refusal in file mode.
    b.SetInt("A", 2).SetString("B", "two").DeleteKey("A").SetInt("A", 3).SetFloat("C", 3.0f);
    EXPECT_FALSE(b.Commit());
    EXPECT_EQ(prefs->GetInt("A"), 1);
    EXPECT_EQ(prefs->GetInt("B"), 1);
    EXPECT_FALSE(prefs->HasKey("C"));

    if (mem) mem->SetFailWrites(false);
    auto ok = prefs->Batch();
    // The trigger is still present in the file, so this batch uses D and stays away from C.
    ok.SetInt("A", 2).SetString("B", "two").SetInt("D", 4);
    EXPECT_TRUE(ok.Commit());
    EXPECT_EQ(prefs->GetInt("A"), 2);
    EXPECT_EQ(prefs->GetString("B"), "two");
    EXPECT_EQ(prefs->GetInt("D"), 4);
    EXPECT_TRUE(ok.Commit());  // an emptied batch commits nothing, successfully
    {
        auto dropped = prefs->Batch();
        // The batch goes out of scope without Commit, so A must stay 2 and not become 99.
        dropped.SetInt("A", 99);
    }
    EXPECT_EQ(prefs->GetInt("A"), 2);
}

TEST_P(PlayerPrefsTest, SaveMovesWritesIntoTheMainFile) {
    prefs->SetInt("VQR_FIRST_OPEN", 1);
    EXPECT_TRUE(prefs->Save());
    if (mem) {
        // Exactly one flush is expected, so the SetInt before Save must not have flushed on its
        // own.
        EXPECT_EQ(mem->flushes(), 1);
        return;
    }
    // The main file alone (no write-ahead log) holds the saved write.
    std::filesystem::copy_file(store->path(), dir.file("copy.db"));
    auto copy = eng::PrefsStore::OpenFile(dir.file("copy.db"));
    EXPECT_EQ(eng::PlayerPrefs(*copy).GetInt("VQR_FIRST_OPEN"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, PlayerPrefsTest, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "File"; });

}  // namespace
