/*
 * Checks what starting and shutting down the foundation does to state shared by the whole process:
 * the application's name and code, the initialised flag, the shutdown marker and the trace
 * channels. The name is also observed as the caption of a message box, through a presenter that
 * records the request. Init_GP and Shutdown_GP must alternate, so the fixture shuts down whatever
 * a test leaves running.
 */
#include "gp/common/ApplicationIdentity.h"
#include "gp/common/Assertion.h"
#include "gp/common/FatalError.h"
#include "gp/common/Init_GP.h"
#include "gp/common/MessageBox.h"
#include "gp/common/Trace.h"

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

constexpr uint32_t kCode = 0x4F4C554D;  // "OLUM"

class InitGPTest : public testing::Test {
protected:
    // Some tests shut down themselves or fail before starting, hence the check. The name outlives
    // a shutdown and has to be put back by hand.
    void TearDown() override {
        if (isGPInitialised()) Shutdown_GP();
        FatalErrorOptions::setThrows(false);
        setMessageBoxPresenter({});
        ApplicationIdentity::setName(ApplicationIdentity::kDefaultName);
    }

    // The caption a message box would show, as the window layer receives it.
    static std::string shownCaption() {
        std::string caption;
        // The presenter writes to a local variable, so it has to be removed again before this
        // method returns.
        setMessageBoxPresenter([&](const tMessageBoxRequest& request) {
            caption = request.caption;
            return eMessageBoxResult::eOk;
        });
        // No caption is passed, so the box falls back to the application's name.
        showMessageBox("question", eMessageBoxButtons::eOk, eMessageBoxResult::eOk, eMessageBoxIcon::eNone);
        setMessageBoxPresenter({});
        return caption;
    }
};

TEST_F(InitGPTest, DefaultCaptionIsCorvantaUntilStartUpNamesTheApplication) {
    EXPECT_EQ(shownCaption(), "Corvanta");
    ASSERT_TRUE(Init_GP(kCode, "ARDEN Q32 UPDATER"));
    EXPECT_TRUE(isGPInitialised());
    EXPECT_EQ(ApplicationIdentity::code(), kCode);
    EXPECT_EQ(shownCaption(), "ARDEN Q32 UPDATER");
}

TEST_F(InitGPTest, NullNameKeepsTheCurrentOneAndLongNamesAreCut) {
    ASSERT_TRUE(Init_GP(kCode, nullptr));
    EXPECT_EQ(ApplicationIdentity::name(), "Corvanta");
    // Needed before the next start, since a second Init_GP without it is a fatal error.
    Shutdown_GP();

    std::string longName(300, 'n');
    // Index 254 is the last character kept. The L there shows that 255 characters survive and not
    // 254.
    longName[254] = 'L';
    ASSERT_TRUE(Init_GP(kCode, longName.c_str()));
    EXPECT_EQ(ApplicationIdentity::name(), longName.substr(0, 255));
}

TEST_F(InitGPTest, SecondStartWithoutShutdownIsAFatalError) {
    FatalErrorOptions::setThrows(true);
    ASSERT_TRUE(Init_GP(kCode, "first"));
    try {
        Init_GP(kCode, "second");
        FAIL() << "no fatal error";
    } catch (const Assertion::exception& error) {
        EXPECT_EQ(error.file(), "Init_GP.cpp");
        // The line is taken from the exception, so the test does not depend on where the check
        // stands in Init_GP.cpp.
        EXPECT_STREQ(error.what(), ("Assertion in Init_GP.cpp:" + std::to_string(error.line()) +
                                    " the foundation is already initialised")
                                       .c_str());
    }
    // The refused start must not have renamed the application before it failed.
    EXPECT_EQ(ApplicationIdentity::name(), "first");
}

TEST_F(InitGPTest, ShutdownSwitchesTraceChannelsOffAndSetsTheMarker) {
    Trace::setChannelMode(1);
    Trace::addChannelPrefix("GP");
    ASSERT_TRUE(Init_GP(kCode, "app"));
    // Cleared after the start, so the marker checked below can only come from the Shutdown_GP in
    // this test.
    clearGPShutdownMarker();
    ASSERT_TRUE(isTraceChannelEnabled("GP.Volume"));

    Shutdown_GP();
    EXPECT_FALSE(isGPInitialised());
    EXPECT_TRUE(isGPShutDown());
    EXPECT_FALSE(isTraceChannelEnabled("GP.Volume"));
    // TearDown does not touch the trace mode, so it is put back here.
    Trace::setChannelMode(0);
}

}  // namespace
}  // namespace Orv::GP
