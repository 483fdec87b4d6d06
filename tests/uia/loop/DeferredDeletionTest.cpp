#include "uia/app/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Orv::UIA {
namespace {

// A source that is due at once and runs what the test gives it, then leaves the loop.
class ScriptedSource : public ILoopSource {
public:
    ScriptedSource(bool& destroyed, std::function<void(ScriptedSource*)> onDispatch)
        : m_destroyed(destroyed), m_onDispatch(std::move(onDispatch)) {
        MessageLoop::current().addSource(this);
    }
    ~ScriptedSource() override {
        MessageLoop::current().removeSource(this);
        m_destroyed = true;
    }
    bool hasPendingEvents() const override { return m_pending; }
    void dispatch(bool, GP::Clock::TimePoint) override {
        m_pending = false;
        m_onDispatch(this);
        // Still whole here, whatever the handler did: the deletion it asked for waits for the pass.
        m_pending = m_destroyed;
    }

private:
    bool& m_destroyed;
    std::function<void(ScriptedSource*)> m_onDispatch;
    bool m_pending = true;
};

TEST(DeferredDeletion, ASourceHandedOverInItsOwnDispatchIsDestroyedWhenThePassEnds) {
    bool destroyed = false;
    bool destroyedDuringDispatch = true;
    std::unique_ptr<ScriptedSource> source;
    source = std::make_unique<ScriptedSource>(destroyed, [&](ScriptedSource*) {
        MessageLoop::current().deleteLater(std::move(source));
        destroyedDuringDispatch = destroyed;
    });
    MessageLoop::current().runOnePass();
    EXPECT_FALSE(destroyedDuringDispatch);
    EXPECT_TRUE(destroyed);
}

TEST(DeferredDeletion, ANestedPassLeavesWhatTheOuterDispatchHandedOverAlone) {
    bool outerDestroyed = false;
    bool innerDestroyed = false;
    bool outerDestroyedByNestedPass = true;
    std::unique_ptr<ScriptedSource> inner;
    std::unique_ptr<ScriptedSource> outer;
    outer = std::make_unique<ScriptedSource>(outerDestroyed, [&](ScriptedSource*) {
        MessageLoop::current().deleteLater(std::move(outer));
        // A modal box's loop runs inside this dispatch.
        inner = std::make_unique<ScriptedSource>(
            innerDestroyed, [&](ScriptedSource*) { MessageLoop::current().deleteLater(std::move(inner)); });
        MessageLoop::current().runOnePass();
        outerDestroyedByNestedPass = outerDestroyed;
    });
    MessageLoop::current().runOnePass();
    EXPECT_FALSE(outerDestroyedByNestedPass);
    EXPECT_TRUE(outerDestroyed);
    EXPECT_TRUE(innerDestroyed);
}

}  // namespace
}  // namespace Orv::UIA
