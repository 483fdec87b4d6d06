/*
 * Drives a mock file chooser portal over a private session bus. The constructor starts the mock;
 * after that, methods build a D-Bus call to it, append the arguments in signature order and wait
 * for the reply, so the mock has taken in a change before the test goes on. The forged response is
 * different: it is a signal sent directly, addressed to the path the mock reports for its last
 * request. Failures come back as false or as an empty result, without the error text.
 */
#include "PrivatePortal.h"

#include "uia/platform/linux/FileChooserPortal.h"

#include <cstdlib>

namespace Orv::UIA {

namespace {

using Portal = FileChooserPortal;

constexpr const char* kTemplate = LUMO_FILE_DIALOG_TEST_DIR "/portal_file_chooser.py";
constexpr std::string_view kMockInterface = "org.freedesktop.DBus.Mock";
constexpr std::string_view kPropertiesInterface = "org.freedesktop.DBus.Properties";

const char* answerMode(PrivatePortal::eAnswer answer) {
    switch (answer) {
    case PrivatePortal::eAnswer::eAnswer: return "answer";
    case PrivatePortal::eAnswer::eNever: return "never";
    case PrivatePortal::eAnswer::eRefuse: return "refuse";
    }
    // Reached only with a value outside the enumeration.
    return "";
}

// A NULL-terminated list of the strings, for sd-bus.
std::vector<char*> stringList(const std::vector<std::string>& strings) {
    // The list borrows the characters of the strings, so it must not outlive them. Callers pass
    // data() of the temporary list, which lives until the append call has returned. An empty input
    // leaves just the terminator, which is sent as an empty array.
    std::vector<char*> list;
    for (const std::string& text : strings) list.push_back(const_cast<char*>(text.c_str()));
    list.push_back(nullptr);
    return list;
}

}  // namespace

PrivatePortal::PrivatePortal(ePortal portal) {
    // m_bus is set up before this body runs, so a bus that failed to start is already known here
    // and no mock is started on it.
    if (portal == ePortal::eNone || !m_bus.failure().empty()) return;
    m_bus.startMock(kTemplate, Portal::kService, "file chooser portal");
}

bool PrivatePortal::setAnswer(eAnswer answer, uint32_t response, const std::vector<std::string>& uris) {
    DbusConnection& bus = m_bus.connection();
    DbusConnection::tError error;
    DbusMessagePtr call = bus.newMethodCall({Portal::kService, Portal::kPath, kMockInterface, "SetAnswer"}, error);
    // The body is "su" followed by the string array appended next; D-Bus arguments are positional,
    // so the order matters.
    if (!call || sd_bus_message_append(call.get(), "su", answerMode(answer), response) < 0) return false;
    if (sd_bus_message_append_strv(call.get(), stringList(uris).data()) < 0) return false;
    return bus.call(call.get(), PrivateBus::kCallTimeout, error) != nullptr;
}

bool PrivatePortal::answerLastRequest(uint32_t response, const std::vector<std::string>& uris) {
    DbusConnection& bus = m_bus.connection();
    DbusConnection::tError error;
    DbusMessagePtr call =
        bus.newMethodCall({Portal::kService, Portal::kPath, kMockInterface, "AnswerLastRequest"}, error);
    if (!call || sd_bus_message_append(call.get(), "u", response) < 0 ||
        sd_bus_message_append_strv(call.get(), stringList(uris).data()) < 0) {
        return false;
    }
    return bus.call(call.get(), PrivateBus::kCallTimeout, error) != nullptr;
}

bool PrivatePortal::forgeResponse(uint32_t response, const std::vector<std::string>& uris) {
    const std::string path = lastRequestPath();
    const std::string interface(Portal::kRequestInterface), member(Portal::kResponse);
    sd_bus* bus = m_bus.connection().handle();
    sd_bus_message* raw = nullptr;
    // Without an earlier request there is no path to address, and nothing is sent.
    if (path.empty() || sd_bus_message_new_signal(bus, &raw, path.c_str(), interface.c_str(), member.c_str()) < 0) {
        return false;
    }
    DbusMessagePtr signal(raw);
    // The body is "ua{sv}": the response code, then a dictionary with the single entry uris, whose
    // variant holds a string array. Containers close in reverse order: variant, entry, dictionary.
    // The first negative result skips all later steps.
    int r = sd_bus_message_append(signal.get(), "u", response);
    if (r >= 0) r = sd_bus_message_open_container(signal.get(), 'a', "{sv}");
    if (r >= 0) r = sd_bus_message_open_container(signal.get(), 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(signal.get(), "s", "uris");
    if (r >= 0) r = sd_bus_message_open_container(signal.get(), 'v', "as");
    if (r >= 0) r = sd_bus_message_append_strv(signal.get(), stringList(uris).data());
    if (r >= 0) r = sd_bus_message_close_container(signal.get());
    if (r >= 0) r = sd_bus_message_close_container(signal.get());
    if (r >= 0) r = sd_bus_message_close_container(signal.get());
    if (r >= 0) r = sd_bus_send(bus, signal.get(), nullptr);
    // Sending may only queue the signal; the flush writes it out, as no event loop is run here to
    // do so.
    return r >= 0 && sd_bus_flush(bus) >= 0;
}

std::string PrivatePortal::lastRequestPath() {
    DbusConnection& bus = m_bus.connection();
    DbusConnection::tError error;
    DbusMessagePtr call =
        bus.newMethodCall({Portal::kService, Portal::kPath, kMockInterface, "LastRequestPath"}, error);
    DbusMessagePtr reply = call ? bus.call(call.get(), PrivateBus::kCallTimeout, error) : nullptr;
    const char* path = nullptr;
    if (!reply || sd_bus_message_read(reply.get(), "s", &path) <= 0) return {};
    // path points into the reply, so it is copied into the returned string before the reply is
    // released.
    return path;
}

bool PrivatePortal::setVersion(uint32_t version) {
    DbusConnection& bus = m_bus.connection();
    DbusConnection::tError error;
    DbusMessagePtr call = bus.newMethodCall({Portal::kService, Portal::kPath, kPropertiesInterface, "Set"}, error);
    const std::string interface(Portal::kInterface), property(Portal::kVersionProperty);
    // For the variant, sd-bus expects its type string "u" ahead of the value.
    if (!call || sd_bus_message_append(call.get(), "ssv", interface.c_str(), property.c_str(), "u", version) < 0) {
        return false;
    }
    return bus.call(call.get(), PrivateBus::kCallTimeout, error) != nullptr;
}

std::vector<std::string> PrivatePortal::lastRequest() { return askMock("LastRequest"); }

std::vector<std::string> PrivatePortal::closedRequests() { return askMock("ClosedRequests"); }

std::vector<std::string> PrivatePortal::askMock(std::string_view member) {
    std::vector<std::string> lines;
    DbusConnection& bus = m_bus.connection();
    DbusConnection::tError error;
    DbusMessagePtr call = bus.newMethodCall({Portal::kService, Portal::kPath, kMockInterface, member}, error);
    DbusMessagePtr reply = call ? bus.call(call.get(), PrivateBus::kCallTimeout, error) : nullptr;
    char** strings = nullptr;
    // An empty list can therefore mean a failed call as well as nothing recorded.
    if (!reply || sd_bus_message_read_strv(reply.get(), &strings) < 0) return lines;
    // sd_bus_message_read_strv hands over the array and each string in it, so each is copied, then
    // freed, and the array last.
    for (char** line = strings; line && *line; ++line) {
        lines.emplace_back(*line);
        free(*line);
    }
    free(strings);
    return lines;
}

}  // namespace Orv::UIA
