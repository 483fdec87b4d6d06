/*
 * Builds the wizard's messages: switchFailed picks a template and has format fill it, while cause
 * makes its sentence from the host's own description.
 */
#include "app/logic/WizardMessages.h"

#include <boost/format.hpp>

#include <cctype>

namespace Orv::WizardMessages {

std::string format(std::string_view text, int32_t updateResult, std::string_view deviceName,
                   std::string_view productName) {
    // The constructor parses under the default mask, so a malformed text still throws.
    boost::format message{std::string(text)};
    // Texts use only some of the placeholders; the others are not an error.
    message.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
    // Feeding order sets the numbers: the device name comes before the result, unlike in the
    // parameters.
    return (message % deviceName % updateResult % productName).str();
}

std::string switchFailed(const Keel2::DfuHostCause& cause, std::string_view deviceName, std::string_view productName) {
    const auto number = static_cast<int32_t>(cause.result);
    if (cause.interfaceBusy()) return format(kInterfaceBusy, number, deviceName, productName);
    if (cause.notPermitted()) return format(kNotPermitted, number, deviceName, productName);
    // kRetry has no %2%, so this 0 is never shown.
    return format(kRetry, 0, deviceName, productName);
}

std::string cause(const Keel2::DfuHostCause& cause) {
    std::string text = cause.describe();
    // toupper is undefined for negative char values, hence the cast.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return "Cause: " + text + ".";
}

}  // namespace Orv::WizardMessages
