#include "keel2/drivers/sim/SimMidiFunction.h"

#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/sim/SimDescriptors.h"

namespace Orv::Keel2 {

namespace {

using UsbInterfaceClass::kAudio, UsbInterfaceClass::kAudioControlSubClass, UsbInterfaceClass::kMidiStreamingSubClass;
constexpr uint8_t kClassSpecificInterface = 0x24;
constexpr uint8_t kClassSpecificEndpoint = 0x25;
constexpr uint8_t kHeader = 0x01;  // the subtype of both interfaces' header descriptors
constexpr uint8_t kMidiInJack = 0x02;
constexpr uint8_t kMidiOutJack = 0x03;
constexpr uint8_t kMidiEndpointGeneral = 0x01;
constexpr uint8_t kEmbedded = 0x01;
constexpr uint8_t kExternal = 0x02;
constexpr uint16_t kAudioRelease = 0x0100;  // bcdADC and bcdMSC: release 1.0
constexpr uint8_t kBulkTransfer = 2;
constexpr uint16_t kBulkPacketSize = 64;
constexpr uint8_t kMidiEndpoints = 2;
// The jacks: what the host sends goes in at the embedded IN jack and out of the external OUT
// jack (the controller's MIDI socket), and the other way round.
constexpr uint8_t kEmbeddedInJack = 1;
constexpr uint8_t kExternalInJack = 2;
constexpr uint8_t kEmbeddedOutJack = 3;
constexpr uint8_t kExternalOutJack = 4;
constexpr uint8_t kOnePin = 1;

uint8_t low(uint16_t value) { return static_cast<uint8_t>(value); }
uint8_t high(uint16_t value) { return static_cast<uint8_t>(value >> 8); }

std::vector<uint8_t> classSpecific(uint8_t type, std::initializer_list<uint8_t> body) {
    // Byte by byte: GCC 12 takes an insert of the list for a write past the first two bytes.
    std::vector<uint8_t> d;
    d.reserve(2 + body.size());
    d.push_back(static_cast<uint8_t>(2 + body.size()));
    d.push_back(type);
    for (uint8_t byte : body) d.push_back(byte);
    return d;
}

std::vector<uint8_t> inJack(uint8_t kind, uint8_t id) {
    return classSpecific(kClassSpecificInterface, {kMidiInJack, kind, id, 0});
}

std::vector<uint8_t> outJack(uint8_t kind, uint8_t id, uint8_t source) {
    return classSpecific(kClassSpecificInterface, {kMidiOutJack, kind, id, kOnePin, source, kOnePin, 0});
}

// A bulk endpoint of an audio-class interface: the standard descriptor with bRefresh and
// bSynchAddress, then the MIDI endpoint descriptor that names its embedded jack.
std::vector<uint8_t> midiEndpoint(uint8_t address, uint8_t jack) {
    std::vector<uint8_t> d = SimDescriptors::endpoint(
        {.bEndpointAddress = address, .bmAttributes = kBulkTransfer, .wMaxPacketSize = kBulkPacketSize});
    d.push_back(0);  // bRefresh
    d.push_back(0);  // bSynchAddress
    d[0] = static_cast<uint8_t>(d.size());
    auto general = classSpecific(kClassSpecificEndpoint, {kMidiEndpointGeneral, 1, jack});
    d.insert(d.end(), general.begin(), general.end());
    return d;
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& descriptor) {
    out.insert(out.end(), descriptor.begin(), descriptor.end());
}

}  // namespace

std::vector<uint8_t> SimMidiFunction::descriptors() {
    std::vector<uint8_t> d;
    append(d, SimDescriptors::interface({.bInterfaceNumber = kAudioControlInterface,
                                         .bInterfaceClass = kAudio,
                                         .bInterfaceSubClass = kAudioControlSubClass}));
    // The header's total length counts itself only: the controller has no audio units.
    constexpr uint16_t kControlTotal = 9;
    append(d,
           classSpecific(kClassSpecificInterface, {kHeader, low(kAudioRelease), high(kAudioRelease), low(kControlTotal),
                                                   high(kControlTotal), 1, kMidiStreamingInterface}));

    append(d, SimDescriptors::interface({.bInterfaceNumber = kMidiStreamingInterface,
                                         .bNumEndpoints = kMidiEndpoints,
                                         .bInterfaceClass = kAudio,
                                         .bInterfaceSubClass = kMidiStreamingSubClass}));
    std::vector<uint8_t> jacks;
    append(jacks, inJack(kEmbedded, kEmbeddedInJack));
    append(jacks, inJack(kExternal, kExternalInJack));
    append(jacks, outJack(kEmbedded, kEmbeddedOutJack, kExternalInJack));
    append(jacks, outJack(kExternal, kExternalOutJack, kEmbeddedInJack));
    std::vector<uint8_t> endpoints;
    append(endpoints, midiEndpoint(kOutEndpoint, kEmbeddedInJack));
    append(endpoints, midiEndpoint(kInEndpoint, kEmbeddedOutJack));
    constexpr uint8_t kMidiHeaderSize = 7;
    const auto streamingTotal = static_cast<uint16_t>(kMidiHeaderSize + jacks.size() + endpoints.size());
    append(d, classSpecific(kClassSpecificInterface, {kHeader, low(kAudioRelease), high(kAudioRelease),
                                                      low(streamingTotal), high(streamingTotal)}));
    append(d, jacks);
    append(d, endpoints);
    return d;
}

bool SimMidiFunction::isOwnInterface(unsigned interface) {
    return interface == kAudioControlInterface || interface == kMidiStreamingInterface;
}

bool SimMidiFunction::isOwnEndpoint(unsigned address) { return address == kOutEndpoint || address == kInEndpoint; }

}  // namespace Orv::Keel2
