// The desktop portal's answer to a file dialog, as another process may send it: a Response signal
// built from arbitrary bytes (its response code, then result entries of any name with values of
// several types, "uris" among them) read as the file dialog reads it, URI decoding included.
//
// The input, in order: four bytes of response code (little-endian; their low two bits pick the
// code, so the three known ones and others all come), then entries: a byte that picks the value's
// type, a length byte and the key, then the value (strings as a count byte and length-prefixed
// pieces).

#include "fuzz/common/FuzzInput.h"
#include "uia/platform/linux/FileChooserPortal.h"

#include <systemd/sd-bus.h>

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Orv;

namespace {

constexpr const char* kRequestPath = "/org/freedesktop/portal/desktop/request/1_1/lumo_file_dialog_1";

// A bus that is never read: messages need one that has started, and a socket pair with nobody
// answering at its other end is enough to build and seal them.
sd_bus* messageBus() {
    static sd_bus* bus = [] {
        sd_bus* made = nullptr;
        int ends[2];
        if (sd_bus_new(&made) < 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return made;
        sd_bus_set_fd(made, ends[0], ends[0]);
        sd_bus_start(made);
        return made;
    }();
    return bus;
}

std::string textOf(Fuzz::FuzzInput& input) {
    const auto piece = input.piece();
    return std::string(piece.begin(), piece.end());
}

// One value of the type the pick names; appends that sd-bus refuses (text that is not UTF-8) are
// left out, as a sender's library would refuse them too.
void appendValue(sd_bus_message* message, uint8_t pick, Fuzz::FuzzInput& input) {
    switch (pick % 5) {
    case 0: {
        if (sd_bus_message_open_container(message, 'v', "as") < 0) return;
        sd_bus_message_open_container(message, 'a', "s");
        for (uint8_t count = input.byte() % 8; count > 0; --count) {
            sd_bus_message_append(message, "s", textOf(input).c_str());
        }
        sd_bus_message_close_container(message);
        sd_bus_message_close_container(message);
        return;
    }
    case 1: sd_bus_message_append(message, "v", "s", textOf(input).c_str()); return;
    case 2: sd_bus_message_append(message, "v", "u", static_cast<uint32_t>(input.byte())); return;
    case 3: {
        const auto bytes = input.piece();
        if (sd_bus_message_open_container(message, 'v', "ay") < 0) return;
        sd_bus_message_append_array(message, 'y', bytes.data(), bytes.size());
        sd_bus_message_close_container(message);
        return;
    }
    default: sd_bus_message_append(message, "v", "b", static_cast<int>(input.byte() & 1)); return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sd_bus* bus = messageBus();
    sd_bus_message* message = nullptr;
    if (sd_bus_message_new_signal(bus, &message, kRequestPath,
                                  std::string(UIA::FileChooserPortal::kRequestInterface).c_str(),
                                  std::string(UIA::FileChooserPortal::kResponse).c_str()) < 0) {
        return 0;
    }
    Fuzz::FuzzInput input({data, size});
    uint32_t code = 0;
    for (int shift = 0; shift < 32; shift += 8) code |= static_cast<uint32_t>(input.byte()) << shift;
    // Mostly the codes a portal sends, sometimes another.
    if ((code & 0x100) == 0) code &= 3;
    sd_bus_message_append(message, "u", code);
    sd_bus_message_open_container(message, 'a', "{sv}");
    while (!input.empty()) {
        const uint8_t pick = input.byte();
        if (sd_bus_message_open_container(message, 'e', "sv") < 0) break;
        const std::string key = (pick & 0x80) ? std::string("uris") : textOf(input);
        if (sd_bus_message_append(message, "s", key.c_str()) >= 0) appendValue(message, pick, input);
        if (sd_bus_message_close_container(message) < 0) break;
    }
    sd_bus_message_close_container(message);
    if (sd_bus_message_seal(message, 1, 0) >= 0 && sd_bus_message_rewind(message, 1) >= 0) {
        UIA::FileChooserPortal::outcomeOf(message);
    }
    sd_bus_message_unref(message);
    return 0;
}
