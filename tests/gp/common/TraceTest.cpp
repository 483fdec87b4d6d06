/*
 * Checks which trace channels are enabled for a given mode and prefix list, and what text an
 * enabled trace writes. Mode, prefixes and output descriptor are static settings of Trace, so both
 * fixtures put them back after each test; otherwise one case's prefixes would carry into the next.
 * The output tests send the traces into a pipe and read it back.
 */
#include "gp/common/Trace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace Orv::GP {
namespace {

struct ChannelCase {
    int mode;
    std::vector<std::string> prefixes;
    const char* channel;
    bool enabled;
};

class TraceChannel : public testing::TestWithParam<ChannelCase> {
protected:
    void TearDown() override {
        Trace::setChannelMode(0);
        Trace::clearChannelPrefixes();
    }
};

TEST_P(TraceChannel, IsEnabledByModeAndPrefix) {
    const ChannelCase& c = GetParam();
    Trace::setChannelMode(c.mode);
    for (const std::string& prefix : c.prefixes) Trace::addChannelPrefix(prefix);
    EXPECT_EQ(isTraceChannelEnabled(c.channel), c.enabled) << "mode " << c.mode << ", channel " << c.channel;
}

// Mode 0 goes by the sign: an unsigned GP channel stays off even with GP listed, while a + channel
// or an empty one is on. In mode 1 the sign is ignored and a prefix must end at a dot or at the
// end of the name, so GP enables -GP.Volume but not GPX.Volume. Mode 2 turns off unsigned
// channels, lets + through without a prefix and checks - against the list.
INSTANTIATE_TEST_SUITE_P(
    Modes, TraceChannel,
    testing::Values(ChannelCase{0, {}, "+GP.VolumeInfo.rescanInternal", true},
                    ChannelCase{0, {"GP"}, "GP.VolumeInfo.rescanInternal", false}, ChannelCase{0, {}, "", true},
                    ChannelCase{1, {"GP"}, "GP.VolumeInfo.rescanInternal", true}, ChannelCase{1, {"GP"}, "GP", true},
                    ChannelCase{1, {"GP"}, "GPX.Volume", false}, ChannelCase{1, {"GP"}, "-GP.Volume", true},
                    ChannelCase{1, {"UIA", "GP.VolumeInfo"}, "GP.VolumeInfo.rescanInternal", true},
                    ChannelCase{1, {"GP.VolumeInfo"}, "GP.Volume", false}, ChannelCase{1, {}, "GP.Volume", false},
                    ChannelCase{2, {"GP"}, "GP.Volume", false}, ChannelCase{2, {"GP"}, "-GP.Volume", true},
                    ChannelCase{2, {"GP"}, "-GPX", false}, ChannelCase{2, {}, "+anything", true}));

class TraceOutput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(m_pipe), 0);
        Trace::setOutput(m_pipe[1]);
        Trace::setChannelMode(1);
        Trace::addChannelPrefix("GP");
    }
    void TearDown() override {
        Trace::setOutput(-1);
        Trace::setChannelMode(0);
        Trace::clearChannelPrefixes();
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    // Ends the capture, so call it after the last trace. The writing end is closed first because
    // read reports the end of a pipe only when no writer is left; otherwise the loop would block.
    std::string written() {
        ::close(m_pipe[1]);
        m_pipe[1] = ::dup(m_pipe[0]);  // keeps TearDown's close harmless
        std::string text;
        char buffer[256];
        ssize_t count;
        while ((count = ::read(m_pipe[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
        return text;
    }

    int m_pipe[2] = {-1, -1};
};

TEST_F(TraceOutput, WritesOneLinePerEnabledTraceWithoutTheSignPrefix) {
    trace("+GP.VolumeInfo", "rescan");
    trace("-GP.Device", "arrived");
    trace("GP", "plain");
    trace("", "bare text");
    trace("UIA.Window", "not enabled");
    EXPECT_EQ(written(), "GP.VolumeInfo: rescan\nGP.Device: arrived\nGP: plain\nbare text\n");
}

}  // namespace
}  // namespace Orv::GP
