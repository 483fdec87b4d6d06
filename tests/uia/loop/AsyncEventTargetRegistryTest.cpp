/*
 * Checks that numbered targets receive commands on the UI thread, whichever thread they come from.
 * send delivers at once and reports whether a target was found, while post queues the command
 * until the loop's next pass. The registry is there between initPlatform and shutdownPlatform.
 */
#include "uia/app/AsyncEventTargetRegistry.h"
#include "uia/app/EventTarget.h"
#include "uia/app/MessageLoop.h"
#include "uia/app/Platform.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Orv::UIA {
namespace {

class CodeRecorder : public EventTarget {
public:
    bool handleEvent(uint32_t type, void*, void*) override {
        codes.push_back(type);
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<uint32_t> codes;
    std::vector<std::thread::id> threads;
};

TEST(AsyncEventTargetRegistry, SentAndPostedCommandsReachTheTargetOnTheUiThread) {
    ASSERT_TRUE(initPlatform());
    ASSERT_TRUE(initPlatform()) << "a second start does nothing";
    AsyncEventTargetRegistry* registry = asyncEventTargets();
    ASSERT_NE(registry, nullptr);

    CodeRecorder target;
    registry->add(7, &target);
    EXPECT_TRUE(registry->send(7, 1200));
    EXPECT_FALSE(registry->send(8, 1200));

    std::thread poster([&] {
        registry->post(7, 10000);
        registry->post(9, 10001);  // nobody listens under 9
    });
    // Joining first makes sure both posts are queued before the single pass below.
    poster.join();
    MessageLoop::current().runOnePass();

    EXPECT_EQ(target.codes, (std::vector<uint32_t>{1200, 10000}));
    for (std::thread::id thread : target.threads) EXPECT_EQ(thread, std::this_thread::get_id());

    // The registry holds a pointer to a local object, so the entry goes before target does.
    registry->remove(7);
    EXPECT_FALSE(registry->send(7, 1200));
    shutdownPlatform();
    EXPECT_FALSE(isPlatformInitialised());
    EXPECT_EQ(asyncEventTargets(), nullptr);
}

}  // namespace
}  // namespace Orv::UIA
