#pragma once

#include <memory>

namespace Orv::Keel2 {

class UsbTransport;

// What a port of the hardware-access library defines. Everything above the transport (the driver's
// mapping of control codes to USB and DFU requests, the simulated bus, the replay bus) is the same
// on every platform; only the way to real devices is the system's.
namespace Platform {

// The transport to the real devices of this machine, made the first time a real device is asked
// for: libusb-1.0 on Linux (usbdevfs) and on Windows (its WinUSB backend). Null when the system's
// USB access cannot start; the driver then lists no device.
std::shared_ptr<UsbTransport> createSystemUsbTransport();

}  // namespace Platform

}  // namespace Orv::Keel2
