#pragma once

#include "tests/uia/private-bus/PrivateBus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// A private session bus for one test, with or without a mock desktop portal on it
// (portal_file_chooser.py) whose answers the test sets.
class PrivatePortal {
public:
    enum class ePortal { eNone, eFileChooser };
    enum class eAnswer { eAnswer, eNever, eRefuse };

    explicit PrivatePortal(ePortal portal);

    const std::string& failure() const { return m_bus.failure(); }

    // How the portal's next OpenFile or SaveFile ends: with `response` and `uris`, never, or with
    // an error reply.
    bool setAnswer(eAnswer answer, uint32_t response = 0, const std::vector<std::string>& uris = {});
    // Answers the last request, left open by eNever, now.
    bool answerLastRequest(uint32_t response, const std::vector<std::string>& uris);
    // Sends a Response signal to the last request's path from the test's own connection, as a
    // program that is not the portal could.
    bool forgeResponse(uint32_t response, const std::vector<std::string>& uris);
    // Makes the portal report an older version of its interface.
    bool setVersion(uint32_t version);
    // What the last OpenFile or SaveFile asked for, one line per argument and option (see the
    // template), and the requests closed through org.freedesktop.portal.Request.Close.
    std::vector<std::string> lastRequest();
    std::vector<std::string> closedRequests();

private:
    std::vector<std::string> askMock(std::string_view member);
    std::string lastRequestPath();

    PrivateBus m_bus{DbusConnection::eBus::eSession};
};

}  // namespace Orv::UIA
