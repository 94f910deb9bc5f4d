/*
 * Sends a single form post from a sequence, then destroys its own component. Each request
 * therefore needs a new Reward, and its pointer must not be used after the end.
 */
#include "game/lobby/QDReward.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/services/Http.h"
#include "game/lobby/SupportSettings.h"

ENG_COMPONENT(QD::Reward) {}

namespace QD {

void Reward::connect(std::string uuid, std::string gameid, Callback callback) {
    StartSequence(getReward(std::move(uuid), std::move(gameid), std::move(callback)));
}

// The parameters are taken by value so that the suspended sequence owns them while it waits.
eng::Seq Reward::getReward(std::string uuid, std::string gameid, Callback callback) {
    const std::string url = world().Service<SupportSettings>().RewardURL();
    if (url.empty()) {
        eng::LogError("connection error : no reward host is set");
        world().Destroy(this);
        co_return;
    }
    {
        eng::HttpOp op = world().Service<eng::Http>().PostForm(url, {{"idx", uuid}, {"gameid", gameid}}, kTimeout);
        co_await op;
        if (op->error.empty()) {
            // Called on success only; after an error or without a host the caller hears nothing.
            if (callback) callback(op->text);
        } else {
            eng::LogError("connection error : " + op->error);
        }
    }  // the request is released here
    world().Destroy(this);
}

}  // namespace QD
