/*
 * Keeps plain and sealed preferences in two tables of one SQLite file and replaces that file when
 * it turns out to be damaged. Opening goes through OpenOrRecover, which lets TryOpen check the
 * file and create the schema, and Prepare compile the statements that reads and writes share.
 * Damage found at opening or in use leads to the same steps: close, move the file aside, open a
 * fresh one, copy over the rows that still read. A null m_st means there is no usable database,
 * and reads and non-empty writes then fail at once.
 */
#include "engine/prefs/SqlitePrefsBackend.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace eng {

namespace {

// The plain value column has no declared type, so SQLite keeps the integer, double or text as it
// was bound. The primary keys are what the ON CONFLICT clauses in Prepare rely on.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS plain(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS secure(name BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";

bool IsDamage(int rc) {
    // Extended codes carry the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    // Busy, full or I/O errors are not damage and must not get the file moved aside.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Makes the file, private to its owner, when there is none; an existing file
// (or whatever a link points at) keeps its mode.
void CreatePrivateFile(const std::string& path) {
    // O_EXCL makes this fail when the path exists, which is the normal case and needs no report.
    // SQLite would create the file with wider permissions.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// Copies the rows of one table of a damaged file that still read: from the
// first key up to the damage, then from the last key down to it. Returns the
// rows written.
std::size_t CopyReadableRows(sqlite3* from, sqlite3* to, const char* table, const char* columns, int count) {
    const std::string cols(columns);
    // The text before the first comma, "key" out of "key, kind, value", so the primary key has to
    // be listed first.
    const std::string key = cols.substr(0, cols.find(','));
    std::string marks = "?";
    for (int i = 1; i < count; ++i) marks += ",?";
    sqlite3_stmt* put = nullptr;
    // OR IGNORE lets the second pass meet rows the first one already copied; they change nothing
    // and add 0 to the count.
    const std::string insert = std::string("INSERT OR IGNORE INTO ") + table + "(" + cols + ") VALUES(" + marks + ")";
    if (sqlite3_prepare_v2(to, insert.c_str(), -1, &put, nullptr) != SQLITE_OK) return 0;
    std::size_t written = 0;
    for (const char* order : {"ASC", "DESC"}) {
        const std::string select = std::string("SELECT ") + cols + " FROM " + table + " ORDER BY " + key + " " + order;
        sqlite3_stmt* get = nullptr;
        int rc = sqlite3_prepare_v2(from, select.c_str(), -1, &get, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(get)) == SQLITE_ROW) {
            // Copies the value with its SQLite type, so no conversion happens on the way.
            for (int i = 0; i < count; ++i) sqlite3_bind_value(put, i + 1, sqlite3_column_value(get, i));
            if (sqlite3_step(put) == SQLITE_DONE) written += static_cast<std::size_t>(sqlite3_changes(to));
            sqlite3_reset(put);
            // Puts the loop condition back for the next row. A failed read leaves its error in rc
            // and ends this pass, and the other direction is then tried.
            rc = SQLITE_OK;
        }
        sqlite3_finalize(get);
        if (rc == SQLITE_DONE) break;  // the whole table read: nothing to reach from the other end
    }
    sqlite3_finalize(put);
    return written;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

struct SqlitePrefsBackend::Statements {
    sqlite3_stmt* getPlain = nullptr;
    sqlite3_stmt* putPlain = nullptr;
    sqlite3_stmt* delPlain = nullptr;
    sqlite3_stmt* clearPlain = nullptr;
    sqlite3_stmt* getSealed = nullptr;
    sqlite3_stmt* putSealed = nullptr;
    sqlite3_stmt* delSealed = nullptr;
    sqlite3_stmt* clearSealed = nullptr;

    // Holds addresses of this object's own members, so the object must not be copied or moved. A
    // new statement has to be listed here, or it is never finalized and sqlite3_close refuses to
    // close the database.
    sqlite3_stmt** all[8] = {&getPlain, &putPlain, &delPlain, &clearPlain,
                             &getSealed, &putSealed, &delSealed, &clearSealed};
    ~Statements() {
        for (sqlite3_stmt** s : all) sqlite3_finalize(*s);
    }
};

// Resets a statement when leaving scope so it never holds a read lock.
struct StmtGuard {
    sqlite3_stmt* s;
    ~StmtGuard() {
        sqlite3_reset(s);
        // The bindings are SQLITE_STATIC pointers into the caller's memory, and a reset alone
        // would keep them after that memory is gone.
        sqlite3_clear_bindings(s);
    }
};

SqlitePrefsBackend::SqlitePrefsBackend(std::string path) : m_path(std::move(path)) {}

SqlitePrefsBackend::~SqlitePrefsBackend() { Close(); }

std::unique_ptr<SqlitePrefsBackend> SqlitePrefsBackend::Open(std::string path) {
    std::unique_ptr<SqlitePrefsBackend> b(new SqlitePrefsBackend(std::move(path)));
    if (!b->OpenOrRecover()) return nullptr;
    return b;
}

// Statements go first because sqlite3_close fails while one is left. Calling it again does
// nothing, which the recovery paths rely on.
void SqlitePrefsBackend::Close() {
    m_st.reset();
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

int SqlitePrefsBackend::Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

// Expects no open handle. On failure it leaves m_db as it is, so that the caller can still read
// the error message, and the caller must then call Close.
SqlitePrefsBackend::OpenResult SqlitePrefsBackend::TryOpen() {
    CreatePrivateFile(m_path);
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    // Waits up to five seconds for a lock held by another connection before giving up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
    sqlite3_extended_result_codes(m_db, 1);

    // Takes the first column of the first row only; no row and a NULL both give an empty text.
    auto query = [&](const char* sql, std::string& text) {
        sqlite3_stmt* s = nullptr;
        int r = sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr);
        if (r == SQLITE_OK) {
            r = sqlite3_step(s);
            if (r == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                text = t ? reinterpret_cast<const char*>(t) : "";
                r = SQLITE_OK;
            } else if (r == SQLITE_DONE) {
                text.clear();
                r = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return r;
    };
    auto fail = [](int r) { return IsDamage(r) ? OpenResult::Damaged : OpenResult::Failed; };

    std::string text;
    if ((rc = query("PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return fail(rc);
    // When WAL cannot be used, SQLite may report the mode still in force instead of an error, so
    // the answer has to be compared.
    if (text != "wal") return OpenResult::Failed;
    // In WAL mode this does not sync on each commit: commits survive a process kill, while a power
    // loss may undo the latest ones until Flush has run.
    if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = query("PRAGMA integrity_check", text)) != SQLITE_OK) return fail(rc);
    // A sound file answers with the single row "ok"; otherwise the first row already describes a
    // problem.
    if (text != "ok") return OpenResult::Damaged;
    if ((rc = query("PRAGMA user_version", text)) != SQLITE_OK) return fail(rc);
    const int version = std::atoi(text.c_str());
    // Kept apart from Damaged so that OpenOrRecover does not move a good file aside.
    if (version > kSchemaVersion) return OpenResult::Newer;
    if (version < kSchemaVersion) {
        // Version 0 is a new file. Later formats add their steps here, each
        // inside the same transaction as the version bump.
        if ((rc = Exec("BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
        // The version was read before the lock was taken, so another process may have created the
        // tables since; IF NOT EXISTS makes that harmless.
        rc = Exec(kCreateSchema);
        // This number has to keep step with kSchemaVersion. If it stayed lower, each later open
        // would enter this branch again.
        if (rc == SQLITE_OK) rc = Exec("PRAGMA user_version=1");
        if (rc == SQLITE_OK) rc = Exec("COMMIT");
        if (rc != SQLITE_OK) {
            Exec("ROLLBACK");
            return fail(rc);
        }
    }
    // A version-1 file without its tables is not one of ours.
    return Prepare() ? OpenResult::Ok : OpenResult::Damaged;
}

// Compiling also proves that the tables and columns exist, since SQLite rejects a statement that
// names a missing one.
bool SqlitePrefsBackend::Prepare() {
    m_st = std::make_unique<Statements>();
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } list[] = {
        {&m_st->getPlain, "SELECT kind, value FROM plain WHERE key=?1"},
        {&m_st->putPlain,
         "INSERT INTO plain(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value"},
        {&m_st->delPlain, "DELETE FROM plain WHERE key=?1"},
        {&m_st->clearPlain, "DELETE FROM plain"},
        {&m_st->getSealed, "SELECT value FROM secure WHERE name=?1"},
        {&m_st->putSealed,
         "INSERT INTO secure(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value=excluded.value"},
        {&m_st->delSealed, "DELETE FROM secure WHERE name=?1"},
        {&m_st->clearSealed, "DELETE FROM secure"},
    };
    for (auto& e : list) {
        if (sqlite3_prepare_v3(m_db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.slot, nullptr) != SQLITE_OK) {
            // Finalizes the statements compiled so far and leaves m_st null, the sign of an
            // unusable database.
            m_st.reset();
            return false;
        }
    }
    return true;
}

// The database must be closed first. The main file is renamed before its companions, so a failure
// there leaves the whole set in place.
bool SqlitePrefsBackend::MoveAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string target = m_path + ".corrupt-" + UtcStamp();
    // The stamp counts whole seconds, so a second move within one gets "-1", then "-2". Without
    // this the rename would overwrite the earlier copy.
    for (int n = 1; fs::exists(target, ec); ++n) target = m_path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
    fs::rename(m_path, target, ec);
    if (ec) {
        LogError("prefs: could not move the damaged store file aside: " + ec.message());
        return false;
    }
    m_movedAside = target;
    // The write-ahead log belongs to the old file; keep it with it.
    if (fs::exists(m_path + "-wal", ec)) fs::rename(m_path + "-wal", target + "-wal", ec);
    // Leftovers under the old name would be taken as belonging to the fresh file; a stale journal
    // could even be rolled back into it.
    fs::remove(m_path + "-shm", ec);
    fs::remove(m_path + "-journal", ec);
    return true;
}

// Needs the fresh database open in m_db and the old file's path in m_movedAside. The copy is one
// transaction, so if the commit fails nothing is kept and the count goes back to 0.
void SqlitePrefsBackend::KeepReadableRows() {
    sqlite3* old = nullptr;
    std::size_t kept = 0;
    if (sqlite3_open_v2(m_movedAside.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        Exec("BEGIN IMMEDIATE") == SQLITE_OK) {
        // The tables are copied independently: one that cannot be read adds what it yielded,
        // possibly 0, and does not stop the other.
        kept = CopyReadableRows(old, m_db, "plain", "key, kind, value", 3) +
               CopyReadableRows(old, m_db, "secure", "name, value", 2);
        if (Exec("COMMIT") != SQLITE_OK) {
            Exec("ROLLBACK");
            kept = 0;
        }
    }
    // SQLite can hand out a handle even when opening failed, so this runs in both cases; null is
    // accepted.
    sqlite3_close(old);
    // Reading made the copy a shared-memory file it never had; it goes again.
    std::error_code ec;
    std::filesystem::remove(m_movedAside + "-shm", ec);
    LogWarning("prefs: kept " + std::to_string(kept) + " entries that still read in the damaged store");
}

bool SqlitePrefsBackend::OpenOrRecover() {
    OpenResult r = TryOpen();
    if (r == OpenResult::Damaged) {
        Close();
        if (MoveAside()) {
            LogWarning("prefs: the store file was damaged; moved it to " + m_movedAside + " and started a fresh one");
            // Tried only once more, so a folder where even a fresh file fails cannot cause a loop.
            r = TryOpen();
            if (r == OpenResult::Ok) KeepReadableRows();
        }
    }
    if (r == OpenResult::Newer)
        LogError("prefs: the store file " + m_path + " has a newer format than this build reads; left untouched");
    else if (r != OpenResult::Ok)
        LogError("prefs: cannot open the store file " + m_path + ": " + (m_db ? sqlite3_errmsg(m_db) : "no handle"));
    // Comes after the logging because sqlite3_errmsg reads from the open handle.
    if (r != OpenResult::Ok) Close();
    return r == OpenResult::Ok;
}

// Callers must have let go of their statements, since Close finalizes them. Afterwards m_st is
// either ready on a reopened file or null, so callers have to look at it again before going on.
void SqlitePrefsBackend::OnDamage(int rc) {
    LogWarning(std::string("prefs: the store file failed while in use (") + sqlite3_errstr(rc) + ")");
    Close();
    const bool moved = MoveAside();
    if (moved) LogWarning("prefs: moved the damaged store to " + m_movedAside + " and started a fresh one");
    if (!OpenOrRecover()) Close();
    else if (moved) KeepReadableRows();
}

std::optional<PrefValue> SqlitePrefsBackend::GetPlain(std::string_view key) {
    if (!m_st) return std::nullopt;
    sqlite3_stmt* s = m_st->getPlain;
    std::optional<PrefValue> out;
    int rc;
    {
        // The inner scope ends the guard before OnDamage runs; otherwise it would reset a
        // statement that Close has already finalized.
        StmtGuard g{s};
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            // The kind is the PrefValue index written by ApplyOne: 0 integer, 1 double, 2 string.
            // Reordering the variant would change the meaning of stored rows.
            switch (sqlite3_column_int(s, 0)) {
            case 0: out = PrefValue(std::in_place_index<0>, sqlite3_column_int64(s, 1)); break;
            case 1: out = PrefValue(std::in_place_index<1>, sqlite3_column_double(s, 1)); break;
            case 2: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                // The explicit length keeps strings that contain zero bytes whole.
                out = PrefValue(std::in_place_index<2>, t ? std::string(t, sqlite3_column_bytes(s, 1)) : std::string());
                break;
            }
            default: break;  // a kind this build does not know reads as absent
            }
            rc = SQLITE_DONE;
        }
    }
    if (IsDamage(rc)) OnDamage(rc);
    return out;
}

std::optional<Bytes> SqlitePrefsBackend::GetSealed(std::span<const std::uint8_t> name) {
    if (!m_st) return std::nullopt;
    sqlite3_stmt* s = m_st->getSealed;
    std::optional<Bytes> out;
    int rc;
    {
        StmtGuard g{s};
        sqlite3_bind_blob(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
            const int n = sqlite3_column_bytes(s, 0);
            // SQLite returns null for a zero-length blob. The row still counts as present, with no
            // bytes.
            out = p ? Bytes(p, p + n) : Bytes();
            rc = SQLITE_DONE;
        }
    }
    if (IsDamage(rc)) OnDamage(rc);
    return out;
}

// Runs one operation inside whatever transaction is open. On false, the error code is left on the
// connection for Apply to read.
bool SqlitePrefsBackend::ApplyOne(const PrefsOp& op) {
    sqlite3_stmt* s = nullptr;
    using K = PrefsOp::Kind;
    switch (op.kind) {
    case K::Set: s = op.secure ? m_st->putSealed : m_st->putPlain; break;
    case K::Delete: s = op.secure ? m_st->delSealed : m_st->delPlain; break;
    case K::DeleteAll: s = op.secure ? m_st->clearSealed : m_st->clearPlain; break;
    }
    // Declared before the binding starts, so each way out resets the statement. The bound memory
    // belongs to op, which outlives the guard, so SQLite need not copy it.
    StmtGuard g{s};
    if (op.kind != K::DeleteAll) {
        if (op.secure) {
            sqlite3_bind_blob(s, 1, op.name.data(), static_cast<int>(op.name.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_text(s, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
        }
    }
    if (op.kind == K::Set) {
        if (op.secure) {
            sqlite3_bind_blob(s, 2, op.sealed.data(), static_cast<int>(op.sealed.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int(s, 2, static_cast<int>(op.value.index()));
            if (auto* i = std::get_if<std::int64_t>(&op.value)) sqlite3_bind_int64(s, 3, *i);
            else if (auto* d = std::get_if<double>(&op.value)) sqlite3_bind_double(s, 3, *d);
            else {
                const std::string& t = std::get<std::string>(op.value);
                sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            }
        }
    }
    // Deleting a key that is not there also ends in SQLITE_DONE and counts as success.
    return sqlite3_step(s) == SQLITE_DONE;
}

bool SqlitePrefsBackend::Apply(std::span<const PrefsOp> ops) {
    if (ops.empty()) return true;
    // A second round happens only after damage. The failed round left nothing half done, so the
    // whole list is applied again to the reopened file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_st) return false;
        // A single statement is already atomic and commits itself, so it needs no explicit
        // transaction.
        const bool txn = ops.size() > 1;
        int rc = txn ? Exec("BEGIN IMMEDIATE") : SQLITE_OK;
        bool ok = rc == SQLITE_OK;
        for (std::size_t i = 0; ok && i < ops.size(); ++i) ok = ApplyOne(ops[i]);
        if (ok && txn) ok = Exec("COMMIT") == SQLITE_OK;
        if (ok) return true;
        // Read before ROLLBACK, which would overwrite the error code.
        rc = sqlite3_extended_errcode(m_db);
        // SQLite ends the transaction itself on some errors, such as a full disk; autocommit being
        // on again shows that there is nothing left to roll back.
        if (txn && !sqlite3_get_autocommit(m_db)) Exec("ROLLBACK");
        if (!IsDamage(rc)) {
            LogWarning(std::string("prefs: a write failed (") + sqlite3_errstr(rc) + ")");
            return false;
        }
        // Retry once on the fresh file.
        OnDamage(rc);
    }
    return false;
}

bool SqlitePrefsBackend::Flush() {
    if (!m_db) return false;
    // Syncs the write-ahead log and copies it into the database file, which covers the commits
    // that synchronous=NORMAL left unsynced.
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        LogWarning(std::string("prefs: flush failed (") + sqlite3_errstr(rc) + ")");
        return false;
    }
    return true;
}

}  // namespace eng
