/*
 * Sends form posts through a libcurl multi handle owned by one worker thread. PostForm builds a
 * job on the calling thread and hands it over under a mutex; the worker drives the transfer, and
 * Finish posts the outcome back through ServiceQueue. The easy handle belongs to the job
 * throughout, while the shared HttpRequest is written only by queued callbacks once the caller
 * holds it. Shutdown must stop and join the thread before the curl handles are released.
 */
#include "engine/services/Http.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Reachability.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/ServiceScript.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace eng {

namespace {
std::once_flag g_curlInit;  // libcurl's process-wide set-up, done once and never changed

// libcurl may deliver a body in several chunks, without a terminator, so each is appended by
// length. Returning a count other than the one received would abort the transfer.
size_t Collect(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

std::string ErrorText(CURLcode code, const char* detail) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
        case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
        case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
        case CURLE_UNSUPPORTED_PROTOCOL: return "Unsupported protocol";
        // The error buffer is preferred because it is more specific; it can be empty, and then the
        // generic text for the code is used.
        default: return detail && *detail ? detail : curl_easy_strerror(code);
    }
}

// Escapes keys and values separately so that a literal & or = cannot split a field: key "a b" with
// value "1&2" gives "a%20b=1%262". The strings from curl_easy_escape are owned here and must go
// back through curl_free, which accepts null.
std::string Encode(CURL* easy, const FormFields& fields) {
    std::string body;
    for (const auto& [k, v] : fields) {
        char* ek = curl_easy_escape(easy, k.data(), static_cast<int>(k.size()));
        char* ev = curl_easy_escape(easy, v.data(), static_cast<int>(v.size()));
        if (!body.empty()) body += '&';
        body += ek ? ek : "";
        body += '=';
        body += ev ? ev : "";
        curl_free(ek);
        curl_free(ev);
    }
    return body;
}
}  // namespace

std::string SanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
        // The lead byte gives the sequence length and the top bits of the code point. A stray
        // continuation byte matches no case and leaves len at 0, which is invalid. For E2 82 AC,
        // cp goes 0x2, 0x82, 0x20AC.
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        // The length check comes first so that a sequence cut off at the end of the input is not
        // read past it.
        bool valid = len > 0 && i + len <= n;
        for (int k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid too.
        if (valid) {
            // Indexed by sequence length: the smallest code point that needs that many bytes. C0
            // AF decodes to 0x2F, below 0x80, and is rejected.
            static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (valid) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            // Skips one byte only, so a valid character right after a broken lead byte survives.
            // C0 AF therefore yields two replacement characters.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

struct Http::Worker {
    struct Job {
        CURL* easy = nullptr;
        std::string response;
        char errbuf[CURL_ERROR_SIZE] = {};
        HttpOp request;
        long frame = 0;
    };

    ServiceQueue& queue;
    CURLM* multi = nullptr;
    std::mutex mutex;                          // guards incoming and stop
    std::vector<std::unique_ptr<Job>> incoming;
    bool stop = false;
    // Counts jobs from Add until Finish has queued their result, including those still in
    // incoming.
    std::atomic<std::size_t> active{0};
    std::vector<std::unique_ptr<Job>> running; // worker thread only
    std::thread thread;

    explicit Worker(ServiceQueue& q) : queue(q) {
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }
    // The join must come before the clean-up, since the thread uses the multi handle and running
    // without a lock. Running handles are detached from the multi handle first; incoming ones were
    // not attached yet. Jobs left here do not pass through Finish.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& j : running) {
            curl_multi_remove_handle(multi, j->easy);
            curl_easy_cleanup(j->easy);
        }
        for (auto& j : incoming) curl_easy_cleanup(j->easy);
        curl_multi_cleanup(multi);
    }

    void Add(std::unique_ptr<Job> job) {
        // Raised before the job becomes visible to the worker; otherwise a fast Finish could
        // decrement the unsigned count below zero.
        ++active;
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    void Finish(Job& job, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (code != CURLE_OK) error = ErrorText(code, job.errbuf);
        else if (status >= 400) error = "HTTP error " + std::to_string(status);
        // Only the main thread touches the request object.
        queue.PostFromAnyThread([req = job.request, status, error = std::move(error),
                                 body = SanitizeUtf8(job.response)]() mutable {
            req->responseCode = status;
            req->text = std::move(body);
            req->error = std::move(error);
            req->progress = 1.0f;
            req->isDone = true;
        }, job.frame);
        --active;
    }

    void Run() {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                // Handles are attached on this thread because a multi handle must not be used from
                // two threads at once; curl_multi_wakeup is the exception.
                for (auto& j : incoming) {
                    curl_multi_add_handle(multi, j->easy);
                    running.push_back(std::move(j));
                }
                incoming.clear();
            }
            int still = 0;
            curl_multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(running.begin(), running.end(),
                                       [&](const auto& j) { return j->easy == m->easy_handle; });
                if (it == running.end()) continue;
                // The result is copied out first because removing the handle invalidates the
                // message. Finish must precede the clean-up, as it still queries the easy handle.
                const CURLcode code = m->data.result;
                curl_multi_remove_handle(multi, (*it)->easy);
                Finish(**it, code);
                curl_easy_cleanup((*it)->easy);
                running.erase(it);
            }
            // Sleeps until there is socket activity, a wakeup or one second has passed. A wakeup
            // sent before the poll begins makes it return at once, so a new job or a stop is not
            // missed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

Http::Http(World& world)
    : m_world(world), m_queue(world.Service<ServiceQueue>()), m_script(world.Service<ServiceScript>()) {
    // Global set-up has to precede the first curl handle, so it runs before the worker is created.
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_worker = std::make_unique<Worker>(m_queue);
}

Http::~Http() = default;

std::size_t Http::inFlight() const { return m_worker->active.load(); }

HttpOp Http::PostForm(std::string url, const FormFields& fields, float timeoutSeconds) {
    auto req = std::make_shared<HttpRequest>();
    req->url = url;
    nlohmann::json recorded = nlohmann::json::object();
    // The record is a JSON object, so a repeated key keeps its last value there, while the encoded
    // body sends each occurrence.
    for (const auto& [k, v] : fields) recorded[k] = v;
    m_script.Record("http", "post", {{"url", url}, {"fields", recorded}});

    const long frame = m_queue.frame();
    // Early failures also go through the queue, so callers get a pending request and handle them
    // like network failures.
    auto fail = [&](std::string error) {
        m_queue.Post([req, error = std::move(error)] { req->error = error; req->progress = 1.0f; req->isDone = true; });
        return req;
    };
    if (!m_world.Service<Reachability>().reachable()) return fail("Cannot connect to destination host");
    if (!(url.starts_with("http://") || url.starts_with("https://"))) return fail("Unsupported protocol");

    auto job = std::make_unique<Worker::Job>();
    job->easy = curl_easy_init();
    if (!job->easy) return fail("Cannot create the request");
    job->request = req;
    job->frame = frame;
    CURL* e = job->easy;
    // 5.0 seconds becomes 5000 ms. Zero or a negative value gives 0, which libcurl takes as no
    // time limit.
    const long timeoutMs = timeoutSeconds > 0 ? static_cast<long>(std::lround(timeoutSeconds * 1000.0f)) : 0;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // The copying variant is needed because the encoded string is a temporary that dies at the end
    // of this statement.
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, Encode(e, fields).c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited separately, so a server cannot lead the transfer to another protocol.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps libcurl from using signals for timeouts, which is unsafe in a multithreaded program.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    // These pointers stay valid after the move below: the job lives on the heap and only its
    // ownership changes hands.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job->response);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->errbuf);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Murkvale/1.0");
    m_worker->Add(std::move(job));
    return req;
}

}  // namespace eng
