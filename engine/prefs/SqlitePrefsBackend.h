#pragma once
// The preference file: one SQLite database in WAL mode with
// synchronous=NORMAL, so a write that returned survives a process kill and a
// power loss can lose only the latest writes, never the file.
//
// Opening checks the file; one that is not a database or fails its integrity
// check is renamed to "<name>.corrupt-<UTC time>" (its WAL alongside) and a
// fresh file takes its place, holding the rows of the damaged one that still
// read (logged with their number). PRAGMA user_version holds the schema
// version. A file the store creates is private to its owner (0600); an
// existing one keeps its mode.
#include "engine/prefs/PrefsBackend.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefsBackend final : public PrefsBackend {
public:
    static constexpr int kSchemaVersion = 1;

    // nullptr when the file cannot be opened or created at all (logged).
    static std::unique_ptr<SqlitePrefsBackend> Open(std::string path);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    std::optional<PrefValue> GetPlain(std::string_view key) override;
    std::optional<Bytes> GetSealed(std::span<const std::uint8_t> name) override;
    bool Apply(std::span<const PrefsOp> ops) override;
    bool Flush() override;

    const std::string& path() const { return m_path; }
    // Path the last damaged file was moved to (empty if none).
    const std::string& movedAside() const { return m_movedAside; }

private:
    explicit SqlitePrefsBackend(std::string path);
    enum class OpenResult { Ok, Damaged, Newer, Failed };
    OpenResult TryOpen();
    bool OpenOrRecover();
    bool MoveAside();
    // Copies what still reads of the file moved aside into the fresh one.
    void KeepReadableRows();
    void Close();
    bool Prepare();
    bool ApplyOne(const PrefsOp& op);
    int Exec(const char* sql);
    // A damaged file found while running: move it aside and start afresh.
    void OnDamage(int rc);

    std::string m_path;
    std::string m_movedAside;
    sqlite3* m_db = nullptr;
    struct Statements;
    std::unique_ptr<Statements> m_st;
};

}  // namespace eng
