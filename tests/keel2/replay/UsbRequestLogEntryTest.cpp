/*
 * Checks the text form of one request log line, in both directions. UsbRequestLogEntry::parse
 * returns an entry or nothing, and its error string tells the two kinds of nothing apart: empty
 * for a line to skip, filled for a damaged one. format() has to give back the very text that was
 * parsed, so that a recorded log keeps its meaning when it is read for a replay.
 */
#include "keel2/drivers/UsbRequestLogEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv::Keel2 {
namespace {

TEST(UsbRequestLogEntry, LinesReadBackAsWritten) {
    // Between them the lines have both device events and requests that were answered, stalled,
    // never answered or cut off by the device's leaving, with and without data, block number and
    // setup packet.
    const char* const lines[] = {
        "sim-port1 Arrived at=0.000 device=3a71:0a30 revision=0044 strings=1,2,3 interface=0:03/00/00 "
        "interface=1:fe/01/01:0d/000a/1000",
        "sim-port1 Left at=1502.250",
        "sim-port1 GetDescriptor block=- length=258 result=ok at=3.125 took=0.000 setup=8006030309040201 "
        "data=14034100510033003200",
        "sim-port1 DfuDownload block=12 length=4096 result=no-answer at=812.001 took=5000.000 setup=21010c0000000010",
        "1-4.2 DfuGetStatus block=- length=6 result=stall at=20.000 took=0.412 setup=a103000000000600",
        "sim-port1 DfuReset block=- length=0 result=gone at=900.000 took=0.010",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string error;
        auto entry = UsbRequestLogEntry::parse(line, error);
        ASSERT_TRUE(entry) << error;
        // An exact match, so field order, the three decimals of the times and the dash for an
        // absent block all belong to the format.
        EXPECT_EQ(entry->format(), line);
    }
}

TEST(UsbRequestLogEntry, ReadsTheSetupPacketAndAnswer) {
    std::string error;
    auto entry = UsbRequestLogEntry::parse(
        "sim-port1 DfuGetStatus block=- length=6 result=late at=2.000 took=1.500 setup=a103000001000600 "
        "data=000a00000500",
        error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(entry->kind, UsbRequestLogEntry::eKind::eRequest);
    EXPECT_EQ(entry->setup.bmRequestType, UsbRequestType::ClassInterfaceIn);
    EXPECT_EQ(entry->setup.bRequest, UsbRequest::DfuGetStatus);
    // Setup words are little-endian: the bytes 01 00 give wIndex 1, and 06 00 give wLength 6.
    EXPECT_EQ(entry->setup.wIndex, 1);
    EXPECT_EQ(entry->setup.wLength, 6);
    EXPECT_EQ(entry->result, UsbRequestLogEntry::eResult::eOk) << "a late answer is an answer with a delay";
    // Times are in milliseconds with three decimals, so 1.500 is kept exactly as 1500
    // microseconds.
    EXPECT_EQ(entry->took, std::chrono::microseconds(1500));
    EXPECT_EQ(entry->data, (std::vector<uint8_t>{0x00, 0x0A, 0x00, 0x00, 0x05, 0x00}));
}

TEST(UsbRequestLogEntry, CommentsAndBlankLinesAreSkipped) {
    // The lone carriage return is what remains of a blank line with a Windows ending once the
    // newline has been split off.
    for (const char* line : {"", "# lumo-updater request log", "\r"}) {
        std::string error;
        EXPECT_FALSE(UsbRequestLogEntry::parse(line, error));
        EXPECT_TRUE(error.empty()) << error;
    }
}

TEST(UsbRequestLogEntry, DamagedLinesSayWhy) {
    struct Case {
        const char* line;
        // A fragment the message must contain, mostly the offending field as it stands in the
        // line.
        const char* error;
    };
    // Some rows miss by very little: the short setup has 14 hex digits, thus 7 bytes instead of 8,
    // and at=1.5 lacks two decimals. 86400000.001 is a microsecond over a day, 60000.001 a
    // microsecond over a minute. 9300000000000 ms would be 9.3e18 ns, above the signed 64-bit
    // maximum of about 9.22e18.
    const Case cases[] = {
        // The simulator's own short log has no setup packets to answer.
        {"sim-port1 DfuDownload block=1 length=64 result=ok", "no time"},
        {"sim-port1 DfuDownload block=1 length=64 result=ok at=1.000", "cannot be replayed"},
        {"sim-port1 DfuGetStatus result=ok at=1.000 setup=a1030000000006", "setup=a1030000000006"},
        {"sim-port1 DfuGetStatus result=ok at=1.000 setup=a103000000000600 data=0g", "data=0g"},
        {"sim-port1 DfuGetStatus result=lost at=1.000 setup=a103000000000600", "result=lost"},
        {"sim-port1 Left at=1.5", "at=1.5"},
        {"sim-port1 Left at=-1.000", "at=-1.000"},
        {"sim-port1 Arrived at=0.000 device=3a71", "device=3a71"},
        {"sim-port1 Arrived at=0.000 interface=1:fe/01/01:0d/000a", "interface=1:fe/01/01:0d/000a"},
        {"sim-port1 Arrived at=0.000 strings=1,2", "strings=1,2"},
        {"sim-port1 Left", "a line needs"},
        // Times that would overflow the clock, or hold the replay for ever.
        {"sim-port1 Left at=9300000000000.000", "at=9300000000000.000"},
        {"sim-port1 Left at=18446744073709551615.000", "at=18446744073709551615.000"},
        {"sim-port1 Left at=86400000.001", "at=86400000.001"},
        {"sim-port1 DfuReset result=ok at=1.000 took=60000.001", "took=60000.001"},
        {"sim-port1 DfuReset result=ok at=1.000 took=9300000000000.000", "took=9300000000000.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(UsbRequestLogEntry::parse(c.line, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Orv::Keel2
