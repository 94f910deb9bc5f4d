/*
 * Checks how a server address is split into host and port, and which source of settings wins: the
 * command line, then the file, then built-in defaults. Unusable input must produce a warning and
 * fall back to the next source.
 */
#include "engine/net/NetSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(NetSettings, ServerAddressParsing) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:5055", true, "127.0.0.1", 5055},
        {"rooms.local:6000", true, "rooms.local", 6000},
        {"10.0.0.9", true, "10.0.0.9", 1234},  // the port stays
        {":5055", false, "", 1234},
        {"host:0", false, "", 1234},
        {"host:65536", false, "", 1234},
        {"host:50x5", false, "", 1234},
        {"host:", false, "", 1234},
        {"", false, "", 1234},
    };
    for (auto& c : cases) {
        std::string host;
        // The preset 1234 shows whether the parser touched the port: "rooms.local:6000" changes it
        // to 6000, while text without a port or with a bad one must leave it alone.
        std::uint16_t port = 1234;
        EXPECT_EQ(eng::ParseHostPort(c.text, host, port), c.ok) << c.text;
        // On failure the host is left unchecked; only the port is required to be unchanged.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
        }
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(NetSettings, CommandLineServerWinsOverTheFile) {
    const std::string data = std::string(MURK_SOURCE_DIR_TESTS) + "/data";
    std::string warnings;
    auto fromFile = eng::LoadNetSettings(data, "", &warnings);
    EXPECT_EQ(fromFile.address(), "127.0.0.1:5055");
    EXPECT_EQ(fromFile.version, "0.9");
    EXPECT_EQ(fromFile.sendRate, 10.0f);
    EXPECT_TRUE(warnings.empty()) << warnings;

    auto overridden = eng::LoadNetSettings(data, "192.168.1.20:6001", &warnings);
    EXPECT_EQ(overridden.address(), "192.168.1.20:6001");

    // The same string is passed to each call, so it is emptied first to make the check below speak
    // for this call alone.
    warnings.clear();
    auto bad = eng::LoadNetSettings(data, "nonsense:port", &warnings);
    EXPECT_EQ(bad.address(), "127.0.0.1:5055");
    EXPECT_FALSE(warnings.empty());

    warnings.clear();
    auto missing = eng::LoadNetSettings("/nonexistent", "", &warnings);
    // The file and the defaults give the same address, so the warning is what shows that the file
    // was not read.
    EXPECT_EQ(missing.address(), "127.0.0.1:5055");  // built-in defaults
    EXPECT_FALSE(warnings.empty());
}

}  // namespace
