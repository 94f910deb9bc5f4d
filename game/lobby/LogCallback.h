#pragma once
// Shows the latest log line and its stack trace in two text widgets while
// enabled. Log lines are therefore on screen: nothing secret may be logged.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
struct LogLine;
}

class LogCallback : public eng::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
    void HandleLog(const eng::LogLine& line);

    eng::Ref<eng::Text> output;
    eng::Ref<eng::Text> stack;

private:
    int m_subscription = 0;
};
