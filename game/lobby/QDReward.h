#pragma once
// The support library's reward request: posts the device identifier and the
// game identifier as a form to the reward service and hands its answer, unread,
// to a callback; then the component ends itself. The service's address is
// the build's support settings: while no host is set nothing is sent.
#include "engine/core/Component.h"
#include "engine/core/Seq.h"

#include <functional>
#include <string>
#include <string_view>

namespace QD {

class Reward : public eng::Component {
public:
    using Callback = std::function<void(const std::string&)>;
    static constexpr float kTimeout = 5.0f;

    void connect(std::string uuid, std::string gameid, Callback callback);
    eng::Seq getReward(std::string uuid, std::string gameid, Callback callback);
};

}  // namespace QD
