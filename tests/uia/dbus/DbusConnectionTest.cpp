/*
 * Checks a D-Bus connection in two situations: signals that arrive while a message loop serves it,
 * and a method call to a bus that accepts connections but stays silent. The first test subscribes
 * to a private login service and runs the loop until two signals have come, then stops serving and
 * sees that a third is not delivered. The second makes its own listening socket the system bus
 * through the environment. Deadlines among the loop's sources, or the call's timeout, bound the
 * waiting.
 */
#include "gp/platform/posix/UniqueFd.h"
#include "tests/uia/private-bus/LoopDeadline.h"
#include "tests/uia/private-logind/PrivateLogind.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/linux/DbusSignalMatch.h"
#include "uia/platform/linux/SleepInhibitorLogind.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace Orv::UIA {
namespace {

using namespace std::chrono_literals;
using Self = SleepInhibitorLogind;

constexpr std::string_view kPrepareForSleep = "PrepareForSleep";

TEST(DbusConnection, ASignalReachesItsHandlerThroughTheMessageLoop) {
    PrivateLogind logind(PrivateLogind::eLogind::eAllowingLidSwitch);
    ASSERT_EQ(logind.failure(), "");
    DbusConnection::tError error;
    auto connection = DbusConnection::open(DbusConnection::eBus::eSystem, error);
    ASSERT_NE(connection, nullptr) << error.text();

    // Declared before the match, whose handler refers to it, so it is destroyed after the match.
    std::vector<int> received;
    auto match = DbusSignalMatch::subscribe(
        *connection, {Self::kService, Self::kPath, Self::kManager, kPrepareForSleep}, [&](sd_bus_message* signal) {
            // sd-bus stores a D-Bus boolean in an int; a C++ bool would be too small for what it
            // writes.
            int goingToSleep = 0;
            EXPECT_GT(sd_bus_message_read(signal, "b", &goingToSleep), 0);
            received.push_back(goingToSleep);
        });
    ASSERT_NE(match, nullptr);

    MessageLoop loop;
    connection->serveFrom(loop);
    LoopDeadline deadline(PrivateLogind::kStartBound);
    loop.addSource(&deadline);
    // Sent only after the subscription, since a bus does not keep signals for later subscribers.
    // True then false must be recorded as 1, 0.
    ASSERT_TRUE(logind.emitManagerSignal(std::string(kPrepareForSleep), true));
    ASSERT_TRUE(logind.emitManagerSignal(std::string(kPrepareForSleep), false));
    while (received.size() < 2 && !deadline.passed()) loop.runOnePass();
    EXPECT_EQ(received, (std::vector<int>{1, 0})) << "both signals, in order, from the loop";

    // Once the connection stops being served, the loop no longer waits on it.
    connection->stopServing();
    ASSERT_TRUE(logind.emitManagerSignal(std::string(kPrepareForSleep), true));
    // A missing signal can only be shown by waiting: had the third one been delivered within this
    // time, the count would be 3.
    LoopDeadline shortly(100ms);
    loop.addSource(&shortly);
    while (!shortly.passed()) loop.runOnePass();
    EXPECT_EQ(received.size(), 2u);
    // Both deadlines are destroyed before the loop, being declared after it, so they are removed
    // first.
    loop.removeSource(&shortly);
    loop.removeSource(&deadline);
}

TEST(DbusConnection, ABusThatNeverAnswersCostsNoMoreThanTheCallsTimeout) {
    // A socket that takes connections and never says a word: the handshake never ends.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumo-silent-bus-" + std::to_string(getpid()));
    // The process id in the name keeps test programs running at the same time apart.
    std::filesystem::create_directories(folder);
    std::string path = (folder / "socket").string();
    GP::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the terminating zero, which the zeroed address already holds.
    // A temporary folder with too long a path stops the test here.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept: the kernel completes the connection from the backlog, so the client
    // connects and then waits for a handshake reply.
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    std::string busAddress = "unix:path=" + path;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str(), 1);

    DbusConnection::tError error;
    auto connection = DbusConnection::open(DbusConnection::eBus::eSystem, error);
    // Opening succeeds although the handshake has not finished, so the wait falls to the call
    // below.
    ASSERT_NE(connection, nullptr) << error.text();
    DbusMessagePtr call =
        connection->newMethodCall({Self::kService, Self::kPath, Self::kManager, "ListInhibitors"}, error);
    ASSERT_NE(call, nullptr);
    constexpr auto kTimeout = 50ms;
    EXPECT_EQ(connection->call(call.get(), kTimeout, error), nullptr);
    EXPECT_TRUE(error.is(DbusConnection::kNoReplyError)) << error.text();

    connection.reset();
    listener = GP::UniqueFd();
    // Closing a Unix socket leaves its file behind, so the folder is removed with its contents.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Orv::UIA
