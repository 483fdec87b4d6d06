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

}  // namespace Orv::WizardMessages
