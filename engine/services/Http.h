#pragma once
// HTTP form posts on libcurl. A request never blocks a frame: a worker thread
// runs the transfers, and the result is set on the main thread at the
// Network step of a later frame. The request is an AsyncOp, so a timed
// sequence can `co_await` it.
#include "engine/core/Seq.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class World;
class ServiceQueue;
class ServiceScript;

class HttpRequest : public AsyncOpState {
public:
    std::string url;
    long responseCode = 0;   // 0 when no answer arrived
    std::string text;        // the body as UTF-8 (invalid sequences replaced)
    std::string error;       // empty on success; a status of 400 or more is an error
    bool ok() const { return isDone && error.empty(); }
};
using HttpOp = std::shared_ptr<HttpRequest>;

using FormFields = std::vector<std::pair<std::string, std::string>>;

class Http {
public:
    static constexpr float kDefaultTimeout = 5.0f;

    explicit Http(World& world);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Posts the fields URL-encoded (application/x-www-form-urlencoded).
    // Only http and https addresses are fetched.
    HttpOp PostForm(std::string url, const FormFields& fields, float timeoutSeconds = kDefaultTimeout);
    std::size_t inFlight() const;

private:
    struct Worker;
    World& m_world;
    ServiceQueue& m_queue;
    ServiceScript& m_script;
    std::unique_ptr<Worker> m_worker;
};

// Replaces invalid UTF-8 sequences with U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

}  // namespace eng
