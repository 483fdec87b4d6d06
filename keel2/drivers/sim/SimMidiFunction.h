#pragma once

#include <cstdint>
#include <vector>

namespace Orv::Keel2 {

// The USB MIDI function of the simulated controller in run-time mode, as a real USB MIDI
// controller has it (USB Audio 1.0, USB MIDI 1.0): an Audio Control interface that names the
// MIDI Streaming interface, which has one embedded and one external jack each way and a bulk
// endpoint each way. On a Linux desktop the kernel's snd-usb-audio driver binds both interfaces
// as soon as the controller enumerates; the updater must leave them to it.
class SimMidiFunction {
public:
    static constexpr uint8_t kAudioControlInterface = 2;
    static constexpr uint8_t kMidiStreamingInterface = 3;
    static constexpr uint8_t kOutEndpoint = 0x02;
    static constexpr uint8_t kInEndpoint = 0x82;
    // The kernel driver that holds both interfaces.
    static constexpr const char* kKernelDriver = "snd-usb-audio";

    // The interface, class-specific and endpoint descriptors of both interfaces, in order.
    static std::vector<uint8_t> descriptors();
    static bool isOwnInterface(unsigned interface);
    static bool isOwnEndpoint(unsigned address);
};

}  // namespace Orv::Keel2
