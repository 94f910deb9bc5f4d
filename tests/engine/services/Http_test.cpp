/*
 * Runs the Http service against a real server on the loopback interface, so requests cross an
 * actual socket. A request finishes only while World frames are stepped, and the tests sleep
 * briefly between frames because the server answers on its own threads in real time. The server
 * accepts on one thread and handles each connection on another; a mutex guards the recorded bodies
 * and an atomic flag ends the loops. The last test needs neither server nor world and checks how
 * invalid UTF-8 is replaced.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/services/Http.h"
#include "engine/services/Reachability.h"
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace eng;
using namespace std::chrono_literals;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with a few fixed routes.
class LoopbackServer {
public:
    LoopbackServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, so parallel test runs do not collide.
        // getsockname below reads back the chosen number for url().
        a.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // The thread starts last, when the socket already listens and m_port is set. A client that
        // connects before the first accept simply waits in the listen backlog.
        m_thread = std::thread([this] { Serve(); });
    }
    // The order matters. The flag lets the loops end, joining the accept thread guarantees that
    // m_conns no longer grows, and only then are the connection threads joined. The listening
    // socket is closed once nobody polls it.
    ~LoopbackServer() {
        m_stop = true;
        m_thread.join();
        for (auto& t : m_conns) t.join();
        ::close(m_fd);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Returns a copy made under the lock, so a test can index it while connection threads may
    // still append.
    std::vector<std::string> bodies() {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The 50 ms limit makes the loop look at m_stop again even when nobody connects.
            // Without it the destructor could wait forever in join.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c >= 0) m_conns.emplace_back([this, c] { Handle(c); });
        }
    }
    // Reads one request, records its body, sends one answer and closes the connection, so the
    // client needs a new connection for another request.
    void Handle(int c) {
        std::string req;
        char buf[4096];
        // npos means that the blank line ending the headers has not arrived yet; until then the
        // wanted body length means nothing.
        std::size_t headerEnd = std::string::npos;
        std::size_t want = 0;
        while (!m_stop) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
            // The search covers everything received so far, so a header end split over two recv
            // calls is still found.
            if (headerEnd == std::string::npos && (headerEnd = req.find("\r\n\r\n")) != std::string::npos) {
                const auto cl = req.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the carriage return
                // after the digits. Without the header the body counts as empty.
                want = cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16));
            }
            // The 4 is the blank-line marker itself. With headers ending at 100 and a body of 20
            // bytes, reading stops at 124 bytes.
            if (headerEnd != std::string::npos && req.size() >= headerEnd + 4 + want) break;
        }
        // The path lies between the first two spaces. In "POST /reward HTTP/1.1" they are at 4 and
        // 12, so 12 - 4 - 1 = 7 characters are taken from position 5.
        const std::string path = req.substr(req.find(' ') + 1, req.find(' ', req.find(' ') + 1) - req.find(' ') - 1);
        const std::string body = headerEnd == std::string::npos ? "" : req.substr(headerEnd + 4);
        {
            // The body is recorded before the reply goes out, so a client that has its answer can
            // rely on finding the body in bodies().
            std::lock_guard lock(m_mutex);
            m_bodies.push_back(body);
        }
        int status = 200;
        std::string answer;
        if (path == "/reward") answer = "보상 " + body;
        else if (path == "/bytes") answer = "a\xff" "b";
        else if (path == "/missing") { status = 404; answer = "not here"; }
        else if (path == "/slow") {
            // Sixty naps of 100 ms make about six seconds, longer than the client waits. Checking
            // m_stop between naps keeps the destructor from sitting through all of it.
            for (int i = 0; i < 60 && !m_stop; ++i) std::this_thread::sleep_for(100ms);
            answer = "late";
        }
        // The length is counted in bytes, which is what HTTP expects for the Korean answer.
        // MSG_NOSIGNAL on the send matters after a timeout: the client may have hung up, and a
        // SIGPIPE would end the whole test process.
        const std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                                  "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                  std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer;
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::thread> m_conns;  // accept thread only, joined after it ends
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
};

// Gets a port that should refuse connections: the kernel assigns a free one, its number is read,
// and the socket is closed without ever listening.
int RefusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);  // nothing listens there now
    return ntohs(a.sin_port);
}

// Steps frames in real time until the request is done (or the wall budget ends).
void StepUntilDone(World& w, const HttpOp& op, std::chrono::seconds budget = 10s) {
    // The limit uses wall time because server and timeout do too. The default of ten seconds
    // leaves room above the five-second request timeout, and callers check isDone afterwards.
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!op->isDone && std::chrono::steady_clock::now() < end) {
        w.Step(0.02f);
        std::this_thread::sleep_for(5ms);
    }
}

class HttpProbe : public Component {
public:
    std::string result;
    long doneFrame = -1;
    // The parameters are taken by value because the coroutine outlives the call that starts it;
    // references to the caller's temporaries would dangle after co_await.
    Seq Post(std::string url, FormFields fields) {
        HttpOp op = world().Service<Http>().PostForm(url, fields);
        co_await op;
        doneFrame = world().time().frameCount;
        // Written last and non-empty for success and failure alike, so a test can wait for it and
        // then read doneFrame.
        result = op->error.empty() ? "ok:" + op->text : "error:" + op->error;
    }
};

}  // namespace

ENG_COMPONENT(HttpProbe) {}

TEST(Http, PostsUrlEncodedFieldsAndReturnsTheBodyToASequence) {
    LoopbackServer server;
    World world;
    auto* probe = world.CreateObject("probe")->AddComponent<HttpProbe>();
    world.Step(0.02f);
    const long requestFrame = world.time().frameCount;
    probe->StartSequence(probe->Post(server.url("/reward"), {{"idx", "A1-B2 c&d=e"}, {"gameid", "게임"}}));
    EXPECT_TRUE(probe->result.empty());
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (probe->result.empty() && std::chrono::steady_clock::now() < end) {
        world.Step(0.02f);
        std::this_thread::sleep_for(5ms);
    }
    // Space, "&" and "=" become %20, %26 and %3D, while "-" stays. The two Korean syllables are
    // three UTF-8 bytes each, hence six escapes.
    const std::string sent = "idx=A1-B2%20c%26d%3De&gameid=%EA%B2%8C%EC%9E%84";
    // The /reward route echoes the body, so this one string checks both the sent bytes and the
    // decoded answer.
    EXPECT_EQ(probe->result, "ok:보상 " + sent);
    EXPECT_GT(probe->doneFrame, requestFrame);
    ASSERT_EQ(server.bodies().size(), 1u);
    EXPECT_EQ(server.bodies()[0], sent);
    const auto rec = world.Service<ServiceScript>().Requests("http", "post");
    ASSERT_EQ(rec.size(), 1u);
    // The script record keeps the field as passed in, not its encoded form.
    EXPECT_EQ(rec[0].args["fields"]["gameid"], "게임");
}

TEST(Http, ErrorsAreReportedAsErrors) {
    LoopbackServer server;
    // A status of 0 means no HTTP answer arrived. A 404 is an error yet still carries its status
    // and body text.
    struct Case { std::string url; std::string error; long status; std::string text; };
    const Case cases[] = {
        {server.url("/missing"), "HTTP error 404", 404, "not here"},
        {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/reward", "Cannot connect to destination host", 0, ""},
        {"file:///etc/hostname", "Unsupported protocol", 0, ""},
        {server.url("/bytes"), "", 200, "a\xEF\xBF\xBD" "b"},  // invalid UTF-8 replaced, not an error
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        World world;
        HttpOp op = world.Service<Http>().PostForm(c.url, {{"idx", "1"}});
        // Even an unsupported protocol is not reported inside the call, so callers can attach to
        // the operation first.
        EXPECT_FALSE(op->isDone);
        StepUntilDone(world, op);
        ASSERT_TRUE(op->isDone);
        EXPECT_EQ(op->error, c.error);
        EXPECT_EQ(op->ok(), c.error.empty());
        EXPECT_EQ(op->responseCode, c.status);
        EXPECT_EQ(op->text, c.text);
    }
}

TEST(Http, OfflineRequestsFailWithoutTouchingTheNetwork) {
    LoopbackServer server;
    World world;
    world.Service<Reachability>().SetReachable(false);
    HttpOp op = world.Service<Http>().PostForm(server.url("/reward"), {});
    EXPECT_FALSE(op->isDone);
    world.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->error, "Cannot connect to destination host");
    // The server was up and reachable, so an empty list shows that the request was held back by
    // Reachability.
    EXPECT_TRUE(server.bodies().empty());
}

TEST(Http, AnAnswerLaterThanFiveSecondsTimesOut) {
    LoopbackServer server;
    World world;
    const auto start = std::chrono::steady_clock::now();
    HttpOp op = world.Service<Http>().PostForm(server.url("/slow"), {{"idx", "1"}});
    StepUntilDone(world, op);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->error, "Request timeout");
    // The bound leaves half a second of slack for timing. Had no timeout struck, the server's
    // "late" answer would have come after about six seconds with an empty error.
    EXPECT_GE(waited, 4500ms);
}

TEST(Http, DestroyingTheServiceWithARequestInFlightIsClean) {
    LoopbackServer server;
    // Declared outside the block so the handle can be read once the world is gone. The unfinished
    // request is simply left as not done.
    HttpOp op;
    {
        World world;
        op = world.Service<Http>().PostForm(server.url("/slow"), {});
        world.Step(0.02f);
    }
    EXPECT_FALSE(op->isDone);
}

TEST(Utf8, SanitizeKeepsValidTextAndReplacesTheRest) {
    // std::string rather than a char pointer, so the case with an embedded zero keeps its three
    // bytes. Invalid input gives one replacement character per byte: the three-byte surrogate
    // becomes three of them.
    struct Case { std::string in; std::string out; };
    const Case cases[] = {
        {"plain", "plain"}, {"보상 ₩", "보상 ₩"}, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},  // truncated
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(SanitizeUtf8(c.in), c.out);
}
