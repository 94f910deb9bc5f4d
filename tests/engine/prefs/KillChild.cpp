// Child of the kill test: counts up forever in the store at argv[1], using the
// settings file argv[2] (plus environment). After the writes of a round have
// returned it prints the round's number.
#include "engine/prefs/Prefs.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    auto store = eng::PrefsStore::OpenFile(argv[1]);
    if (store->path().empty()) return 3;
    eng::SecurePrefs secure(*store, eng::PrefsSettings::Load(argv[2]));
    if (!secure.ready()) return 4;
    eng::PlayerPrefs plain(*store);
    for (int n = secure.GetInt("C", 0) + 1;; ++n) {
        auto b = secure.Batch();
        b.SetInt("C", n).SetString("S", std::to_string(n));
        if (!b.Commit()) return 5;
        if (!plain.SetInt("P", n) || !secure.SetString("D", std::to_string(n))) return 6;
        auto pb = plain.Batch();
        pb.SetInt("Q", n).SetString("R", std::to_string(n));
        if (!pb.Commit()) return 7;
        const std::string line = std::to_string(n) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 8;
    }
}
