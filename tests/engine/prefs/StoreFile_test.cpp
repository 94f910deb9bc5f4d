/*
 * Drives the preference store against real files: new, damaged, written by a newer format, or
 * impossible to open. OpenFile is expected to hand back a working store in all these cases, and
 * path() tells which kind it is: the requested path for a file, empty for the memory fallback. A
 * damaged file is renamed to prefs.db.corrupt-* and its readable rows are carried into a fresh
 * one, whereas a newer file stays untouched. The tests damage or inspect files behind the store's
 * back, so the store has to be closed before they do.
 */
#include "PrefsTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefsBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

using prefs_test::FastSettings;
using prefs_test::ReadFile;
using prefs_test::TempDir;
namespace fs = std::filesystem;

// Truncation matters when a damaged version replaces a longer file: no old bytes are left behind
// the new ones.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A closed store file with enough rows to span many pages.
void MakeFilledStore(const std::string& path) {
    // The store is declared first because prefs and the batch work on it; locals are destroyed in
    // reverse order, so it closes last, on return.
    auto store = eng::PrefsStore::OpenFile(path);
    eng::PlayerPrefs prefs(*store);
    auto b = prefs.Batch();
    // 400 values of 200 bytes make 80000 bytes, about twenty pages of 4096, and the single batch
    // writes them in one commit.
    for (int i = 0; i < 400; ++i) b.SetString("key" + std::to_string(i), std::string(200, 'v'));
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(b.Commit());
}

// Companion files ending in -wal are skipped so that one rescued store counts once. Directory
// order is unspecified, so callers check that the size is 1 before they use the first element.
std::vector<fs::path> CorruptCopies(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.db.corrupt-") &&
            !e.path().filename().string().ends_with("-wal"))
            out.push_back(e.path());
    return out;
}

// Reads one value over a separate SQLite connection, so the answer comes from the file and not
// from the store's own state. The result is empty if the statement cannot be prepared or yields no
// row.
std::string Pragma(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The column text belongs to the statement, so it is copied into out before this point. The
    // statement must also go before the connection, because sqlite3_close refuses to close while
    // one is still open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(PrefsStoreFile, ANewFileUsesWalAndTheCurrentSchema) {
    eng::World world;
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        auto store = eng::PrefsStore::OpenFile(path);
        EXPECT_EQ(store->path(), path);
        EXPECT_TRUE(eng::PlayerPrefs(*store).SetInt("x", 1));
    }
    // WAL mode is recorded in the database file itself, which is why a new connection still
    // reports it after the store has closed.
    EXPECT_EQ(Pragma(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Pragma(path, "PRAGMA user_version"), std::to_string(eng::SqlitePrefsBackend::kSchemaVersion));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::none);
}

// The first two damages leave nothing of a database, the last two start from a filled store and
// spoil part of it. All four must end the same way: one untouched copy aside and a usable new
// file.
TEST(PrefsStoreFile, DamagedFilesAreMovedAsideAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"text file", [](const std::string& p) { WriteFile(p, "this is not a database, just a note\n"); }},
        {"random bytes", [](const std::string& p) { WriteFile(p, std::string(8192, '\x5a')); }},
        {"pages overwritten",
         [](const std::string& p) {
             MakeFilledStore(p);
             std::string bytes = ReadFile(p);
             // The fill below reaches offset 12288, so the file must be larger than that.
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Bytes 4096 to 12287 are the second and third pages. The first page, which carries
             // the SQLite header, stays intact, so the file still looks like a database when it is
             // opened.
             std::fill(bytes.begin() + 4096, bytes.begin() + 3 * 4096, '\xff');
             WriteFile(p, bytes);
         }},
        {"truncated",
         [](const std::string& p) {
             MakeFilledStore(p);
             std::string bytes = ReadFile(p);
             // The first page survives here too, but it describes a database whose second half is
             // gone.
             WriteFile(p, bytes.substr(0, bytes.size() / 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World world;
        world.log().SetCapture(true);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        c.damage(path);
        // Taken after the damage and before the open, to show later that the copy set aside is
        // identical byte for byte.
        const std::string before = ReadFile(path);

        auto store = eng::PrefsStore::OpenFile(path);
        ASSERT_EQ(store->path(), path);  // a fresh file, not the memory fallback
        EXPECT_TRUE(world.log().Contains("damaged"));
        auto copies = CorruptCopies(dir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0].string()), before);

        eng::PlayerPrefs prefs(*store);
        eng::SecurePrefs secure(*store, FastSettings());
        EXPECT_TRUE(world.log().Contains("entries that still read"));
        // No key is required to survive, since two of the cases never held any; the check is that
        // a key which is present has its full original value.
        for (int i = 0; i < 400; ++i) {  // whatever was kept is what was written
            if (prefs.HasKey("key" + std::to_string(i))) {
                EXPECT_EQ(prefs.GetString("key" + std::to_string(i)), std::string(200, 'v'));
            }
        }
        EXPECT_TRUE(prefs.SetInt("after", 2));
        EXPECT_TRUE(secure.SetString("USERGOODS", "1/2/3"));
        // The store is closed and opened again to prove that the writes reached the disk. prefs
        // and secure were built on the old store, so new ones are made from here on.
        store.reset();
        store = eng::PrefsStore::OpenFile(path);
        EXPECT_EQ(eng::PlayerPrefs(*store).GetInt("after"), 2);
        EXPECT_EQ(eng::SecurePrefs(*store, FastSettings()).GetString("USERGOODS"), "1/2/3");
        // The replacement file is sound, so opening it again must not set aside a second copy.
        EXPECT_EQ(CorruptCopies(dir.path()).size(), 1u);
    }
}

// One page of a full store is overwritten: the store is still moved aside,
// but the fresh file holds every row that still reads, plain and sealed.
TEST(PrefsStoreFile, ADamagedPageCostsOnlyTheRowsOnIt) {
    eng::World world;
    world.log().SetCapture(true);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        auto store = eng::PrefsStore::OpenFile(path);
        eng::PlayerPrefs prefs(*store);
        eng::SecurePrefs secure(*store, FastSettings());
        auto b = prefs.Batch();
        for (int i = 0; i < 400; ++i) b.SetString("key" + std::to_string(i), std::string(200, 'v'));
        ASSERT_TRUE(b.Commit());
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(secure.SetString("USER" + std::to_string(i), std::to_string(i) + "/0/1"));
    }
    std::string bytes = ReadFile(path);
    const std::size_t pages = bytes.size() / 4096;
    // With more than ten pages, the middle one chosen below lies well away from the header page.
    ASSERT_GT(pages, 10u);
    // The division comes first, which keeps the offset on a page boundary: with 25 pages, 25 / 2 *
    // 4096 is 12 * 4096 = 49152, and the fill ends at 53248.
    std::fill(bytes.begin() + static_cast<long>(pages / 2 * 4096), bytes.begin() + static_cast<long>(pages / 2 * 4096 + 4096), '\xff');
    WriteFile(path, bytes);

    auto store = eng::PrefsStore::OpenFile(path);
    ASSERT_EQ(store->path(), path);
    ASSERT_EQ(CorruptCopies(dir.path()).size(), 1u);
    EXPECT_EQ(ReadFile(CorruptCopies(dir.path())[0].string()), bytes);
    eng::PlayerPrefs prefs(*store);
    eng::SecurePrefs secure(*store, FastSettings());
    int plain = 0, sealed = 0;
    for (int i = 0; i < 400; ++i)
        if (prefs.HasKey("key" + std::to_string(i))) {
            ++plain;
            EXPECT_EQ(prefs.GetString("key" + std::to_string(i)), std::string(200, 'v'));
        }
    // The comparison adds 1 for a value that decrypts to what was written, so a row lost or
    // altered adds 0.
    for (int i = 0; i < 20; ++i) sealed += secure.GetString("USER" + std::to_string(i)) == std::to_string(i) + "/0/1";
    EXPECT_GE(plain, 350);  // a page holds about twenty of these rows
    // At least one plain row must be gone, otherwise the overwritten page held no rows and the
    // test proved nothing.
    EXPECT_LT(plain, 400);
    EXPECT_EQ(sealed, 20);
    // The log counts both kinds together: 380 plain and 20 sealed rows would read "kept 400
    // entries".
    EXPECT_TRUE(world.log().Contains("kept " + std::to_string(plain + sealed) + " entries")) << plain << " + " << sealed;
}

// Both files exist before OpenFile sees them, one directly and one through a symbolic link, so
// their permissions are the user's choice and have to survive a write.
TEST(PrefsStoreFile, OnlyAFileTheStoreCreatesHasItsModeSet) {
    TempDir dir;
    const std::string own = dir.file("prefs.db");
    const std::string target = dir.file("elsewhere.db");
    const std::string link = dir.file("linked.db");
    MakeFilledStore(own);
    MakeFilledStore(target);
    fs::create_symlink(target, link);
    // Read access for group and others differs from what a newly created store gets, so a reset of
    // the mode would be noticed.
    const auto shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(own, shared);
    fs::permissions(target, shared);
    for (const std::string& path : {own, link}) {
        SCOPED_TRACE(path);
        auto store = eng::PrefsStore::OpenFile(path);
        EXPECT_TRUE(eng::PlayerPrefs(*store).SetInt("x", 1));
    }
    EXPECT_EQ(fs::status(own).permissions(), shared);
    EXPECT_EQ(fs::status(target).permissions(), shared);
    // The link must still be a link, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(PrefsStoreFile, ANewerFormatIsLeftAloneAndTheRunUsesMemory) {
    eng::World world;
    world.log().SetCapture(true);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    MakeFilledStore(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The number has to stay above kSchemaVersion for the file to count as newer; raise it if the
    // schema ever catches up.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing the last connection moves any WAL content into the main file, so the bytes read next
    // include the new version.
    sqlite3_close(db);
    const std::string before = ReadFile(path);

    auto store = eng::PrefsStore::OpenFile(path);
    EXPECT_TRUE(store->path().empty());
    EXPECT_TRUE(world.log().Contains("newer format"));
    eng::PlayerPrefs prefs(*store);
    EXPECT_TRUE(prefs.SetInt("x", 1));
    EXPECT_EQ(prefs.GetInt("x"), 1);
    store.reset();
    // Compared after the store is gone, so that anything written on closing would be caught as
    // well.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

TEST(PrefsStoreFile, AnUnusablePathFallsBackToMemory) {
    eng::World world;
    world.log().SetCapture(true);
    TempDir dir;
    fs::create_directory(dir.file("prefs.db"));  // a folder where the file should be
    // The second path lies in folders that do not exist; OpenFile is not expected to create them.
    for (const std::string& path : {dir.file("prefs.db"), dir.file("missing/sub/prefs.db")}) {
        SCOPED_TRACE(path);
        auto store = eng::PrefsStore::OpenFile(path);
        EXPECT_TRUE(store->path().empty());
        eng::PlayerPrefs prefs(*store);
        EXPECT_TRUE(prefs.SetString("k", "v"));
        EXPECT_EQ(prefs.GetString("k"), "v");
    }
    EXPECT_TRUE(world.log().Contains("cannot open the store file"));
    // A folder in the way is not treated as a damaged store: it keeps its name and place.
    EXPECT_TRUE(fs::is_directory(dir.file("prefs.db")));
}

}  // namespace
