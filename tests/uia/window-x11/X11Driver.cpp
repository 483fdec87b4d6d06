/*
 * Drives a window the way a user would and reads back what the screen shows. Keys, motion and
 * buttons are injected through XTEST, a close request is sent as a client message, and a
 * screenshot is the root window's picture cut down to the client area. Everything goes over the
 * connection of the current X11WindowSystem, so start() has to succeed first, and attach() has to
 * set the window before moveTo(), closeButton() or screenshot(). Most input methods only queue a
 * request; its effects reach the window's handlers once settle() has run.
 */
#include "X11Driver.h"

#include "uia/app/MessageLoop.h"
#include "uia/platform/x11/ScanCodesX11.h"
#include "uia/platform/x11/WindowImplBaseX11.h"
#include "uia/platform/x11/X11WindowSystem.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Orv::UIA::Testing {

namespace {

Display* testDisplay() { return DETAIL::X11WindowSystem::current()->display(); }

// The caller guarantees that offset + 3 lies inside the bytes. Bytes 00 00 07 80 give 0x780, that
// is 1920.
uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t offset) {
    return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) | (uint32_t{bytes[offset + 2]} << 8) |
           bytes[offset + 3];
}

// Injects through XTEST on the program's own connection: once the server has answered a round
// trip, every event the injection caused is in the program's queue.
class X11Driver : public WindowTestDriver {
public:
    eWindowSystemKind kind() const override { return eWindowSystemKind::eNative; }
    bool start() override {
        const char* display = std::getenv("DISPLAY");
        return display != nullptr && *display != '\0' && WindowSystem::start(eWindowSystemKind::eNative);
    }
    void stop() override {
        // Nothing may stay pressed for the next test.
        WindowSystem::stop();
    }
    void attach(WindowBase& window) override {
        m_window = &window;
        ::Window id = static_cast<::Window>(window.nativeHandle());
        // The server refuses focus for a window that is not viewable yet, and mapping is
        // asynchronous, so events are handled and the state is asked again until the map has taken
        // effect.
        for (int round = 0; round < 200; ++round) {
            settleX11();
            XWindowAttributes attributes;
            if (XGetWindowAttributes(testDisplay(), id, &attributes) && attributes.map_state == IsViewable) break;
        }
        XSetInputFocus(testDisplay(), id, RevertToParent, CurrentTime);
        GP::Rect client = window.impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        // The pointer starts away from the window.
        XTestFakeMotionEvent(testDisplay(), -1, client.right + 40, client.bottom + 40, CurrentTime);
        settleX11();
    }

    void key(uint16_t scanCode, bool press) override { fakeKeyX11(scanCode, press); }
    // The server repeats a held key itself; its repeat is made quick for the while, so that a few
    // repeats come within a fraction of a second.
    void holdKey(uint16_t scanCode, int repeats) override {
        Display* display = testDisplay();
        // The repeat rate belongs to the server's keyboard, not to this connection, so the old
        // values are kept and put back after the release.
        unsigned delay = 0, interval = 0;
        XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, kRepeatDelayMs, kRepeatIntervalMs);
        key(scanCode, true);
        settleX11();
        // Allows the first delay plus two intervals to spare: 3 repeats give 40 + 20 * 5 = 140 ms.
        // The count is therefore approximate, and tests should not expect it exactly.
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(kRepeatDelayMs + kRepeatIntervalMs * (repeats + 2));
        while (std::chrono::steady_clock::now() < until) {
            // Sleeps on the connection for at most 5 ms, so that the loop neither spins nor misses
            // the deadline when no event comes.
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            poll(&descriptor, 1, 5);
            settleX11();
        }
        key(scanCode, false);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, delay, interval);
        settleX11();
    }
    // Takes client pixels, while XTEST wants root coordinates: with the client area at left 100, x
    // = 5 becomes 105. The rectangle is read afresh, so a window moved since the last call is
    // still hit.
    void moveTo(int32_t x, int32_t y) override {
        GP::Rect client = m_window->impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        XTestFakeMotionEvent(testDisplay(), -1, client.left + x, client.top + y, CurrentTime);
    }
    // Carries no position: the press lands wherever the pointer is, so moveTo() comes first.
    void button(uint32_t xButton, bool press) override {
        XTestFakeButtonEvent(testDisplay(), xButton, press ? True : False, CurrentTime);
    }
    void relativeMotion(int32_t dx, int32_t dy) override {
        XTestFakeRelativeMotionEvent(testDisplay(), dx, dy, CurrentTime);
    }
    void closeButton() override {
        // What a window manager sends when its close button is clicked.
        const DETAIL::X11Connection::tAtoms& atoms = DETAIL::X11WindowSystem::current()->connection().atoms();
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<::Window>(m_window->nativeHandle());
        event.xclient.message_type = atoms.wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(atoms.wmDeleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the program itself.
        XSendEvent(testDisplay(), event.xclient.window, False, NoEventMask, &event);
    }
    void settle() override { settleX11(); }
    std::unique_ptr<Picture> screenshot() override {
        std::unique_ptr<Picture> screen = screenshotWithXwd();
        if (!screen) return nullptr;
        GP::Rect client = m_window->impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        auto shot = std::make_unique<Picture>();
        shot->allocate(client.width(), client.height());
        // The negative offset brings the client area's corner to 0,0: with client.left = 100,
        // screen column 100 becomes column 0.
        shot->drawFrame(*screen, -client.left, -client.top, 0, nullptr, Picture::eCopySource);
        return shot;
    }

private:
    static constexpr unsigned kRepeatDelayMs = 40;
    static constexpr unsigned kRepeatIntervalMs = 20;

    WindowBase* m_window = nullptr;
};

}  // namespace

// Zero is no valid keycode, so an unmapped scan code injects nothing and returns false. True means
// only that the request was issued.
bool fakeKeyX11(uint16_t scanCode, bool press) {
    const unsigned keycode = DETAIL::ScanCodesX11::keycodeOf(scanCode);
    return keycode != 0 && XTestFakeKeyEvent(testDisplay(), keycode, press ? True : False, CurrentTime) != 0;
}

// What passes of the loop do: handle the server's events until none are left, then delete what
// the handlers handed over.
void settleX11() {
    DETAIL::X11WindowSystem* system = DETAIL::X11WindowSystem::current();
    // Handling events can cause new ones or invalidate windows, hence the repeated rounds. The
    // limit keeps a window that invalidates itself on every paint from hanging the test.
    for (int round = 0; round < 100; ++round) {
        XSync(system->display(), False);
        if (QLength(system->display()) == 0 && !system->hasInvalidWindows()) break;
        system->processEvents();
    }
    MessageLoop::current().destroyDeferred();
}

std::unique_ptr<Picture> screenshotWithXwd() {
    std::FILE* pipe = popen("xwd -root -silent", "r");
    if (pipe == nullptr) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
    // A failed xwd also ends here through its exit status. The 100 bytes cover the header's fixed
    // fields, so the reads below stay in range.
    if (pclose(pipe) != 0 || bytes.size() < 100) return nullptr;
    // The XWD header: 25 big-endian 32-bit fields, then the window name, then the colours.
    uint32_t headerSize = bigEndian(bytes, 0);
    uint32_t width = bigEndian(bytes, 16), height = bigEndian(bytes, 20);
    uint32_t byteOrder = bigEndian(bytes, 28);
    uint32_t bitsPerPixel = bigEndian(bytes, 44), bytesPerLine = bigEndian(bytes, 48);
    uint32_t redMask = bigEndian(bytes, 56), greenMask = bigEndian(bytes, 60), blueMask = bigEndian(bytes, 64);
    uint32_t colours = bigEndian(bytes, 76);
    // The header size already includes the window name; each colour entry after it takes 12 bytes.
    size_t pixelsAt = headerSize + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || bytes.size() < pixelsAt + static_cast<size_t>(bytesPerLine) * height) return nullptr;
    // Shifts by the mask's lowest set bit: 0x123456 with mask 0xFF0000 shifts by 16 and gives
    // 0x12.
    auto channel = [](uint32_t value, uint32_t mask) { return (value & mask) >> __builtin_ctz(mask); };
    auto picture = std::make_unique<Picture>();
    picture->allocate(static_cast<int32_t>(width), static_cast<int32_t>(height));
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are stepped by bytesPerLine, not width * 4, since they may be padded.
        const uint8_t* row = bytes.data() + pixelsAt + static_cast<size_t>(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * 4;
            // Byte order 0 means least significant byte first: 56 34 12 00 reads as 0x123456.
            uint32_t value = byteOrder == 0 ? (p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24))
                                            : ((uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
            // Alpha is forced to opaque, because the masks cover only the three colours.
            picture->row(static_cast<int32_t>(y))[x] = 0xFF000000u | (channel(value, redMask) << 16) |
                                                       (channel(value, greenMask) << 8) | channel(value, blueMask);
        }
    }
    return picture;
}

std::unique_ptr<WindowTestDriver> makeDriver() { return std::make_unique<X11Driver>(); }

}  // namespace Orv::UIA::Testing
