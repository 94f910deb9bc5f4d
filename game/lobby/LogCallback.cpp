/*
 * Subscribes to the world's log while enabled and copies each received line into the text widgets.
 * The subscription id also serves as the flag: 0 means not subscribed.
 */
#include "game/lobby/LogCallback.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/widgets/Graphic.h"

ENG_COMPONENT(LogCallback) {
    r.Field("output", &LogCallback::output);
    r.Field("stack", &LogCallback::stack);
}

void LogCallback::OnEnable() {
    // Prevents a second subscription, whose id would overwrite the first.
    if (m_subscription) return;
    eng::Ref<LogCallback> self(this);
    m_subscription = world().log().Subscribe([self](const eng::LogLine& line) {
        if (LogCallback* c = self.get()) c->HandleLog(line);
    });
}

void LogCallback::OnDisable() {
    if (!m_subscription) return;
    world().log().Unsubscribe(m_subscription);
    // Cleared so that the OnDisable call from OnDestroy does not unsubscribe twice.
    m_subscription = 0;
}

void LogCallback::HandleLog(const eng::LogLine& line) {
    if (eng::Text* t = output.get()) t->text = line.message;
    if (eng::Text* t = stack.get()) t->text = line.stackTrace;
}
