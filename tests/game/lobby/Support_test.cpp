// The support library: device identifiers, locale and pages, the reward
// form post against a loopback server, and its settings; the lobby's
// number texts.
#include "MetaFixture.h"

#include "engine/core/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/Http.h"
#include "game/lobby/NumberText.h"
#include "game/lobby/QDReward.h"
#include "game/lobby/QDSupportTools.h"
#include "game/lobby/QDUUID.h"
#include "game/lobby/SupportSettings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// One HTTP/1.1 exchange at a time on 127.0.0.1: records each request, answers
// with a fixed status and body. Every wait is bounded.
class LoopbackServer {
public:
    // The port in the address stays zero, so the system picks a free one; getsockname reads it
    // back for port(). Two servers can therefore run side by side without agreeing on a number.
    LoopbackServer(int status, std::string answer) : m_status(status), m_answer(std::move(answer)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last: Serve reads m_fd and locks m_mutex, so the socket must be listening and
        // the members built before the thread runs.
        m_thread = std::thread([this] { Serve(); });
    }
    // Raise the flag, join, then close. Serve looks at m_stop at least once per 20 ms poll, so the
    // join is short; closing first would leave the thread polling a descriptor that is gone or
    // reused.
    ~LoopbackServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    // Returns a copy taken under the lock, so a test can look at the requests while the server
    // thread is still appending.
    std::vector<std::string> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    // Accepts a connection, reads until the request is complete, records it, answers and closes.
    // The 20 ms poll timeout before accept is what lets the loop notice m_stop while nobody
    // connects.
    void Serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[2048];
            std::size_t headerEnd = std::string::npos, want = 0;
            // Each pass waits at most 20 ms, and a successful read uses up a pass too, so a client
            // that stalls holds the thread for about 100 x 20 ms = 2 s at most.
            for (int waits = 0; waits < 100 && !m_stop; ++waits) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 20) <= 0) continue;
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
                // The search covers the whole text gathered so far, because the blank line may be
                // split between two reads. Once found, headerEnd stays set and the length is not
                // parsed again.
                if (headerEnd == std::string::npos && (headerEnd = req.find("\r\n\r\n")) != std::string::npos) {
                    const auto cl = req.find("Content-Length: ");
                    // 16 is the length of "Content-Length: ", and stoul stops at the first
                    // character that is no digit, so the rest of the headers does no harm. Without
                    // that header the body counts as empty.
                    want = cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16));
                }
                // The 4 stands for the blank line's own bytes. For the body
                // "idx=A1B2-C3&gameid=20418" want is 24, so reading ends once the text is
                // headerEnd + 28 bytes long.
                if (headerEnd != std::string::npos && req.size() >= headerEnd + 4 + want) break;
            }
            {
                // Recorded before the reply goes out, so a test that already holds the answer also
                // finds its request in requests(). A request cut short by a closed connection or
                // by the wait limit is recorded as far as it came.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(req);
            }
            // The length is counted in bytes, not characters, so an answer with Korean text still
            // arrives whole. The reason word after the status is a filler; the status number is
            // what the tests choose.
            const std::string reply = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Length: " +
                                      std::to_string(m_answer.size()) + "\r\nConnection: close\r\n\r\n" + m_answer;
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int m_status;
    std::string m_answer;
    int m_fd = -1;
    int m_port = 0;
    // Atomic because the destructor writes it on the test's thread while Serve reads it on its
    // own.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// Shares the settings access and the request loop among the tests below; each test fills in the
// settings it needs before it calls the support code.
class SupportTest : public MetaTest {
protected:
    // A reference to the world's own service, so an assignment through it is what the support code
    // reads next.
    QD::SupportSettings& Settings() { return world.Service<QD::SupportSettings>(); }
    // Starts a reward request and runs frames until it ends (at most 6 s of wall time).
    std::optional<std::string> Reward(const std::string& uuid, const std::string& gameid) {
        auto* reward = world.CreateObject("Reward")->AddComponent<QD::Reward>();
        // The reference turns false once the component is destroyed, which the loop takes as the
        // end of the request. The plain pointer could not tell, and must not be used after that.
        eng::Ref<QD::Reward> alive = reward;
        // Stays without a value when the callback is not called, which keeps "no answer" apart
        // from an answer with empty text.
        std::optional<std::string> answer;
        reward->connect(uuid, gameid, [&answer](const std::string& text) { answer = text; });
        for (int i = 0; i < 600 && alive; ++i) {
            Step();
            // The loopback server answers in real time on another thread. Frames alone would rush
            // through the 600 passes before the exchange is over.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(alive) << "the request component ends itself";
        return answer;
    }
};

// Covers the text form of a fresh identifier, the clock value and random step behind it, and then
// how the preferences keep it. The clock is fixed halfway through, so the first twenty identifiers
// use the fixture's own time.
TEST_F(SupportTest, DeviceIdentifiersHaveTheTimeBasedShapeAndAreKept) {
    // Upper-case hex only, so "a" to "f" fail. The cast matters because isdigit is undefined for a
    // negative char.
    auto isHex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); };
    for (int i = 0; i < 20; ++i) {
        const std::string id = QD::UUID::M_Create_UUID();
        SCOPED_TRACE(id);
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t k = 0; k < id.size(); ++k) {
            // Hyphens at these places split the 36 characters into groups of 8, 4, 4, 4 and 12.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(id[k], '-');
            else
                EXPECT_TRUE(isHex(id[k]));
        }
        EXPECT_EQ(id[14], '1');                                     // the fifteenth: version 1
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos);  // the twentieth: the variant
        // The last group starts at index 24, and two hex digits make one byte: "0B" gives 11 and
        // passes, "0A" gives 10 and fails. The odd bit marks a node that is not a network card's
        // address.
        EXPECT_EQ(std::stoi(id.substr(24, 2), nullptr, 16) & 1, 1);  // the node's first byte is odd
    }
    // The clock part follows the local date: 100-ns intervals since 1582, times ten since 1970.
    world.Service<eng::DateClock>().SetSource([] { return eng::DateClock::MakeDate(2026, 1, 2, 3, 4, 5); });
    const std::uint64_t t = QD::UUID::get_system_time();
    const std::uint64_t seconds = QD::UUID::time();
    // 2 January 2026, 03:04:05 counted as if it were UTC: 1767312000 for midnight plus 11045
    // seconds. A time-zone shift would show here.
    EXPECT_EQ(seconds, 1767323045u);
    // The value may carry a part of a second, so it is held between this second and the next
    // instead of being compared exactly.
    EXPECT_GE(t, seconds * 100'000'000ULL + QD::UUID::kGregorianOffset);
    EXPECT_LT(t, (seconds + 1) * 100'000'000ULL + QD::UUID::kGregorianOffset);
    // The seed is the time; its generator is the standard one's.
    QD::UUID::g_nSeed() = 1;
    // With seed 1 the sum is 214013 + 2531011 = 2745024; shifted right by 16 bits that is 41, and
    // the mask leaves 41 as it is.
    EXPECT_EQ(QD::UUID::_rand(), ((1ULL * 0x343FD + 0x269EC3) >> 16) & 0x7FFF);

    auto& prefs = world.Service<eng::PlayerPrefs>();
    // The first call creates the identifier and stores it under VQR_UUID; the second has to return
    // the stored text and not make another.
    const std::string first = QD::SupportTools::UUID_LONG();
    EXPECT_EQ(QD::SupportTools::UUID_LONG(), first);
    EXPECT_EQ(prefs.GetString("VQR_UUID"), first);
    // The short form is the last group, the 12 characters from index 24 on.
    EXPECT_EQ(QD::SupportTools::UUID_SHORT(), first.substr(24));
    prefs.DeleteKey("VQR_UUID");
    // With the key deleted there is nothing to return, so a new identifier is created. The stored
    // preference is thus the one place that keeps it.
    const std::string second = QD::SupportTools::UUID_LONG();
    EXPECT_NE(second, first);
    prefs.SetString("VQR_UUID", "SHORT-ID");
    // This text has 8 characters, too few for a cut at index 24, where substr would throw. It
    // comes back whole.
    EXPECT_EQ(QD::SupportTools::UUID_SHORT(), "SHORT-ID");
}

// The scripted device records what the support code asks of it, and the test compares those
// records. They are cleared before each step so that earlier requests do not count.
TEST_F(SupportTest, LocaleCountryAndThePagesOfTheSettings) {
    Settings().helpCentre = "https://help.example.test";
    Settings().socialPage = "https://social.example.test/murkvale";
    Settings().videoChannel = "https://video.example.test/channel";
    Settings().videoPackage = "com.example.video";
    Settings().storePage = "https://store.example.test/details";
    // Reads the records anew at each call, so it shows the addresses opened since the last clear,
    // in order.
    auto opened = [&] {
        std::vector<std::string> urls;
        for (const auto& r : script().Requests("device", "openURL")) urls.push_back(r.args["url"]);
        return urls;
    };
    struct Case {
        const char* language;
        bool korean;
        const char* page;
    };
    // Korean has its own page; English and Japanese both lead to the en-us one, so Japanese stands
    // for a language without a page of its own.
    for (const Case c : {Case{"ko", true, "https://help.example.test/hc/ko"}, Case{"en", false, "https://help.example.test/hc/en-us"},
                         Case{"ja", false, "https://help.example.test/hc/en-us"}}) {
        script().SetSetting("device", "language", c.language);
        script().ClearRequests();
        EXPECT_EQ(QD::SupportTools::getLanguageCode(), c.language);
        EXPECT_EQ(QD::SupportTools::isKorLan(), c.korean);
        QD::SupportTools::zendesk();
        EXPECT_EQ(opened(), std::vector<std::string>{c.page});
    }
    // Reading the language code also logs it; "ja" was the last case of the loop.
    EXPECT_TRUE(world.log().Contains("language code : ja"));
    script().SetSetting("device", "networkCountry", "KR");
    // The device reports "KR" and the code comes back in lower case.
    EXPECT_EQ(QD::SupportTools::getNationalCode(), "kr");

    script().ClearRequests();
    QD::SupportTools::openFacebookPage();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://social.example.test/murkvale"});

    QD::SupportTools::share("Murkvale", "com.example.game");
    auto started = script().Requests("device", "startActivity");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].args["action"], "android.intent.action.SEND");
    EXPECT_EQ(started[0].args["chooserTitle"], "Share via");
    // The shared text is the store page with "?id=" and the package name appended, so storePage
    // has to be set without a query.
    EXPECT_EQ(started[0].args["extras"]["android.intent.extra.TEXT"], "https://store.example.test/details?id=com.example.game");
    EXPECT_EQ(started[0].args["extras"]["android.intent.extra.SUBJECT"], "Murkvale");

    // The video channel in its app when the app is there, else as a plain address.
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        world.Service<eng::DeviceServices>().SetInstalled("com.example.video", installed);
        script().ClearRequests();
        QD::SupportTools::openYoutubePage();
        started = script().Requests("device", "startActivity");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].args["action"], "android.intent.action.VIEW");
        EXPECT_EQ(started[0].args["data"], "https://video.example.test/channel");
        // Action and address are the same in both cases; the package alone changes with the
        // installed app.
        EXPECT_EQ(started[0].args["package"], installed ? "com.example.video" : "");
    }

    // Without the settings nothing is opened.
    Settings() = QD::SupportSettings{};
    script().ClearRequests();
    QD::SupportTools::zendesk();
    QD::SupportTools::openFacebookPage();
    QD::SupportTools::openYoutubePage();
    QD::SupportTools::share("Murkvale", "com.example.game");
    EXPECT_TRUE(script().Requests("device").empty());
}

// The answer holds "=", "&" and Korean letters, so splitting or decoding it on the way to the
// callback would change the text and fail the comparison.
TEST_F(SupportTest, TheRewardFormIsPostedToTheSetHostAndItsAnswerPassedOnUnread) {
    LoopbackServer server(200, "보상=1&ok");
    Settings().rewardScheme = "http";
    Settings().rewardHost = "127.0.0.1";
    // The port is known only once the server is listening, so the server has to be built before
    // the settings.
    Settings().rewardPort = std::to_string(server.port());
    EXPECT_EQ(Settings().RewardURL(), "http://127.0.0.1:" + std::to_string(server.port()) + "/VelqoraGameData/GameReward.aspx");
    EXPECT_EQ(Reward("A1B2-C3", "20418"), std::optional<std::string>("보상=1&ok"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 looks at the very start alone, so the text must begin with this
    // request line.
    EXPECT_EQ(requests[0].rfind("POST /VelqoraGameData/GameReward.aspx HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("application/x-www-form-urlencoded"), std::string::npos);
    // Everything after the blank line, compared exactly: idx comes first, gameid second, with
    // nothing before or after them.
    EXPECT_EQ(requests[0].substr(requests[0].find("\r\n\r\n") + 4), "idx=A1B2-C3&gameid=20418");
}

// The server does send a body with its status 500, yet the callback must stay uncalled, so Reward
// returns nullopt and not "no".
TEST_F(SupportTest, AFailedRewardRequestLogsAndCallsNothing) {
    LoopbackServer server(500, "no");
    Settings().rewardScheme = "http";
    Settings().rewardHost = "127.0.0.1";
    Settings().rewardPort = std::to_string(server.port());
    EXPECT_EQ(Reward("id", "1"), std::nullopt);
    EXPECT_TRUE(world.log().Contains("connection error : HTTP error 500"));
    // One request means that the failure is not followed by a second try.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(SupportTest, WithoutARewardHostNoRequestLeaves) {
    // The shipped settings.
    EXPECT_EQ(QD::SupportSettings(world).RewardURL(), "");
    // A request that cannot start must still end its component, or Reward's own check fails after
    // its 600 frames.
    EXPECT_EQ(Reward("id", "1"), std::nullopt);
    EXPECT_TRUE(world.log().Contains("connection error : no reward host is set"));
    // Looks in two places: the service has no request under way, and the script below has recorded
    // none.
    EXPECT_EQ(world.Service<eng::Http>().inFlight(), 0u);
    EXPECT_TRUE(script().Requests("http").empty());
}

// Runs each value through both sources, file and environment, since a rule applied to just one of
// them would let the value in by the other.
TEST_F(SupportTest, SettingsOfTheWrongShapeAreDropped) {
    struct Case {
        const char* key;
        const char* env;
        const char* value;
        bool kept;
    };
    const Case cases[] = {
        {"rewardScheme", "MURKVALE_REWARD_SCHEME", "https", true},
        {"rewardScheme", "MURKVALE_REWARD_SCHEME", "ftp", false},
        {"rewardHost", "MURKVALE_REWARD_HOST", "reward.example.test", true},
        {"rewardHost", "MURKVALE_REWARD_HOST", "10.0.0.7", true},
        {"rewardHost", "MURKVALE_REWARD_HOST", "evil.test/other?x=", false},
        {"rewardHost", "MURKVALE_REWARD_HOST", "user@evil.test", false},
        {"rewardHost", "MURKVALE_REWARD_HOST", "-bad.test", false},
        {"rewardPort", "MURKVALE_REWARD_PORT", "33364", true},
        {"rewardPort", "MURKVALE_REWARD_PORT", "70000", false},
        {"rewardPort", "MURKVALE_REWARD_PORT", "0", false},
        {"helpCentre", "MURKVALE_HELP_CENTRE", "https://help.example.test", true},
        {"helpCentre", "MURKVALE_HELP_CENTRE", "javascript:alert(1)", false},
        {"helpCentre", "MURKVALE_HELP_CENTRE", "https://a.test/x y", false},
        {"videoPackage", "MURKVALE_VIDEO_PACKAGE", "com.example.video", true},
        {"videoPackage", "MURKVALE_VIDEO_PACKAGE", "com.example;rm", false},
    };
    const std::string file = storage + "/support.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // From the file, and from the environment over an empty file.
        std::ofstream(file) << nlohmann::json{{c.key, c.value}}.dump();
        const QD::SupportSettings fromFile = QD::SupportSettings::Load(file);
        // The stream is a temporary, closed and flushed at the end of the statement, so Load finds
        // the full text. The empty object leaves the environment as the one source.
        std::ofstream(file) << "{}";
        setenv(c.env, c.value, 1);
        const QD::SupportSettings fromEnv = QD::SupportSettings::Load(file);
        // Left in place, the variable would reach the file load of the next case and could hide
        // what the file says.
        unsetenv(c.env);
        for (const QD::SupportSettings* s : {&fromFile, &fromEnv}) {
            // Picks the field that belongs to the key. The last branch takes whatever is left as
            // videoPackage, so a further key in the table needs a branch of its own.
            const std::string got = std::string(c.key) == "rewardScheme" ? s->rewardScheme
                                    : std::string(c.key) == "rewardHost"  ? s->rewardHost
                                    : std::string(c.key) == "rewardPort"  ? s->rewardPort
                                    : std::string(c.key) == "helpCentre"  ? s->helpCentre
                                                                          : s->videoPackage;
            // A dropped value leaves its field empty; it is neither repaired nor replaced by a
            // default.
            EXPECT_EQ(got, c.kept ? c.value : "");
        }
    }
    // A host alone: no address until the scheme is set too; the port is optional.
    QD::SupportSettings s;
    s.rewardHost = "reward.example.test";
    EXPECT_EQ(s.RewardURL(), "");
    s.rewardScheme = "https";
    EXPECT_EQ(s.RewardURL(), "https://reward.example.test/VelqoraGameData/GameReward.aspx");
}

TEST(NumberText, PlainAndGroupedTheSameInEveryLocale) {
    struct Case {
        double value;
        int decimals;
        const char* grouped;
    };
    // 999.95 becomes 1,000.0, so the comma must be placed after rounding, which adds a digit.
    // -0.01 rounds to zero and loses its minus sign, while -1,234.25 shows that the sign does not
    // count as a digit of the group.
    for (const Case c : {Case{0.5, 1, "0.5"}, Case{1234.5, 1, "1,234.5"}, Case{1234567, 0, "1,234,567"},
                         Case{999.95, 1, "1,000.0"}, Case{-1234.25, 2, "-1,234.25"}, Case{12, 1, "12.0"},
                         Case{-0.01, 1, "0.0"}})
        EXPECT_EQ(number_text::Grouped(c.value, c.decimals), c.grouped) << c.value;
    // Whole numbers get no decimal point and fractions no trailing zeros. The four values are
    // exact in a float, so no rounding noise can enter the text.
    for (const auto& [value, plain] : {std::pair{18.0f, "18"}, {0.5f, "0.5"}, {60.25f, "60.25"}, {-3.0f, "-3"}})
        EXPECT_EQ(number_text::Plain(value), plain) << value;
}

}  // namespace
