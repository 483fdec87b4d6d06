#include "app/logic/WizardMessages.h"

#include <boost/format.hpp>

namespace Orv::WizardMessages {

std::string format(std::string_view text, int32_t updateResult, std::string_view deviceName,
                   std::string_view productName) {
    boost::format message{std::string(text)};
    // Texts use only some of the placeholders; the others are not an error.
    message.exceptions(boost::io::all_error_bits ^ boost::io::too_many_args_bit);
    return (message % deviceName % updateResult % productName).str();
}

std::string switchFailed(const Keel2::DfuHostCause& cause) {
    const auto number = static_cast<int32_t>(cause.result);
    if (cause.interfaceBusy()) return format(kInterfaceBusy, number);
    if (cause.notPermitted()) return format(kNotPermitted, number);
    return format(kRetry);
}

}  // namespace Orv::WizardMessages
