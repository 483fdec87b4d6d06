// What only a real X server shows: the hints a window manager reads, the pixels on the screen
// with and without MIT-SHM, layered windows on the ARGB visual, the message box answered by keys
// typed through XTEST, and the scan codes of the server's keycodes.
// The message box and GoogleTest come before Xlib, which defines macros such as None.
#include "gp/common/MessageBox.h"

#include <gtest/gtest.h>

#include "../window-shared/EventRecorder.h"
#include "../window-shared/MessageBoxKeyboardCheck.h"
#include "X11ApplicationTest.h"
#include "X11Driver.h"

#include "gp/storage/FileStorage.h"
#include "gp/storage/Stream.h"
#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/input/ScanCodeTable.h"
#include "uia/platform/headless/PngWriter.h"
#include "uia/platform/x11/ScanCodesX11.h"
#include "uia/platform/x11/WindowImplBaseX11.h"
#include "uia/platform/x11/X11FrameExtents.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/WindowImpl.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <vector>

namespace Orv::UIA::Testing {
namespace {

// Holds the single window a test works on. Tests reach the server through the inherited `system`,
// and what they read from it is only current after a settle or a sync, because the server works
// through requests on its own time.
class X11WindowTest : public X11ApplicationTest {
protected:
    void TearDown() override {
        // The window goes first, while everything the base class tears down is still in place.
        window.reset();
        X11ApplicationTest::TearDown();
    }

    // Shows a window and waits until the server has it on the screen.
    ::Window showWindow(const WindowCreationParams& params) {
        // A second call replaces the window of the first, so an id returned earlier no longer
        // names a live window.
        window = std::make_unique<RecordingWindow>();
        EXPECT_TRUE(window->create(params));
        window->show();
        ::Window id = static_cast<::Window>(window->nativeHandle());
        // Mapping is asynchronous, since a window manager may handle the request first. IsViewable
        // asks more than being mapped: all ancestors must be mapped too, including a frame the
        // window was put into. After 200 rounds the loop gives up without a failure of its own,
        // and the caller's checks show the problem.
        for (int round = 0; round < 200; ++round) {
            settleX11();
            XWindowAttributes attributes;
            if (XGetWindowAttributes(system->display(), id, &attributes) && attributes.map_state == IsViewable) break;
        }
        // Becoming viewable can bring further events, such as the exposure that leads to painting,
        // so these are handled before the caller looks at the window.
        settleX11();
        return id;
    }

    // The size is that of the client area, so the server's width and height for the window can be
    // compared with 627 and 335 without allowing for a frame. The title ends in a character
    // outside ASCII, which makes its encoding visible in the property.
    static WindowCreationParams fixedWindow() {
        WindowCreationParams params;
        params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize |
                       WindowCreationParams::ePositionGiven | WindowCreationParams::eTitleGiven;
        params.styleFlags = WindowCreationParams::eFixedSize;
        params.rect = GP::Rect::fromSize(30, 40, 627, 335);
        params.title = "Lumo Updater ✓";
        return params;
    }

    std::unique_ptr<RecordingWindow> window;
};

TEST_F(X11WindowTest, FixedWindowTellsTheWindowManagerItCannotBeResized) {
    ::Window id = showWindow(fixedWindow());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(system->display(), id, &attributes));
    EXPECT_EQ(attributes.width, 627);
    EXPECT_EQ(attributes.height, 335);

    XSizeHints hints{};
    long supplied = 0;
    // A window manager takes a window as fixed when its smallest and largest sizes are equal. The
    // flags are checked as well, because the size fields mean nothing unless their flag is set.
    ASSERT_TRUE(XGetWMNormalHints(system->display(), id, &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, 627);
    EXPECT_EQ(hints.max_width, 627);
    EXPECT_EQ(hints.min_height, 335);
    EXPECT_EQ(hints.max_height, 335);

    // The Motif hints offer neither resizing nor maximising.
    Atom motif = system->connection().atoms().motifWmHints, type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(
        XGetWindowProperty(system->display(), id, motif, 0, 5, False, motif, &type, &format, &count, &remaining, &data),
        Success);
    ASSERT_EQ(count, 5u);
    // Xlib returns 32-bit properties as an array of long, whatever the width of long is, so the
    // data must be indexed as longs. Element 1 holds the functions, after the flags in element 0.
    unsigned long functions = reinterpret_cast<unsigned long*>(data)[1];
    XFree(data);
    EXPECT_EQ(functions & (2 | 16), 0u);  // resize, maximise

    // The title is UTF-8.
    ASSERT_EQ(XGetWindowProperty(system->display(), id, system->connection().atoms().netWmName, 0, 64, False,
                                 system->connection().atoms().utf8String, &type, &format, &count, &remaining, &data),
              Success);
    // For this 8-bit property the count is in bytes: 16 for the 14 characters, as the tick takes
    // three. The 64 asked for above is in units of four bytes, which leaves ample room.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "Lumo Updater ✓");
    XFree(data);
}

// The screenshot goes through a PNG file, as one would look at it, and shows the painted picture
// with MIT-SHM and without.
TEST_F(X11WindowTest, PaintedPictureIsWhatTheScreenShowsWithAndWithoutSharedMemory) {
    showWindow(fixedWindow());
    auto* impl = dynamic_cast<DETAIL::WindowImplBaseX11*>(window->impl());
    ASSERT_NE(impl, nullptr);
    for (bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "MIT-SHM" : "XPutImage");
        Picture backBuffer;
        ASSERT_TRUE(backBuffer.allocate(627, 335));
        // Each round paints a different picture, so pixels left over from the first cannot pass in
        // the second. Pixel (1, 0) is 7 * 17 = 119 in the first and 7 * 91 = 637 in the second.
        uint32_t seed = sharedMemory ? 17 : 91;
        for (int32_t y = 0; y < 335; ++y) {
            for (int32_t x = 0; x < 627; ++x) {
                backBuffer.row(y)[x] = 0xFF000000u | ((static_cast<uint32_t>(x * 7 + y * 13) * seed) & 0xFFFFFF);
            }
        }
        // The switch has to be set before the window is invalidated, because the blit happens
        // while settleX11 runs.
        system->setSharedMemoryEnabled(sharedMemory);
        window->handled = {ePaint};
        window->onEvent = [&](uint32_t type, void* data) {
            if (type == ePaint) static_cast<DeviceContext*>(data)->blitPicture(backBuffer);
        };
        window->invalidate();
        settleX11();
        // A server without the extension cannot take the shared path, so there only the pixels are
        // compared.
        if (system->connection().hasSharedMemory()) {
            EXPECT_EQ(impl->lastBlitUsedSharedMemory(), sharedMemory);
        }

        std::unique_ptr<Picture> screen = screenshotWithXwd();
        ASSERT_TRUE(screen);
        GP::Rect client = window->impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        Picture shot;
        ASSERT_TRUE(shot.allocate(client.width(), client.height()));
        // Shifts the screen so that the client area's corner lands on (0, 0): with the client at
        // (30, 40), screen pixel (30, 40) becomes the first pixel of the shot.
        shot.drawFrame(*screen, -client.left, -client.top, 0, nullptr, Picture::eCopySource);
        // The process id keeps test runs going on at the same time from overwriting each other's
        // file.
        std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("lumo-window-screenshot-" + std::to_string(getpid()) + ".png");
        ASSERT_TRUE(PngWriter::save(shot, file.string()));
        GP::FileStorage storage;
        ASSERT_TRUE(storage.open(file, 1));
        GP::Stream stream(&storage);
        Picture fromPng;
        ASSERT_TRUE(fromPng.load(stream));
        std::filesystem::remove(file);

        ASSERT_EQ(fromPng.width(), 627);
        ASSERT_EQ(fromPng.height(), 335);
        int mismatches = 0;
        for (int32_t y = 0; y < 335; ++y) {
            for (int32_t x = 0; x < 627; ++x) {
                // Only the colour is compared; the top byte is masked off on both sides. Counting
                // gives one failure message instead of up to 210045.
                mismatches += (fromPng.pixelAt(x, y) & 0xFFFFFF) != (backBuffer.pixelAt(x, y) & 0xFFFFFF);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    system->setSharedMemoryEnabled(true);
}

// Any client may write a window's _NET_FRAME_EXTENTS, not only the window manager. Values no frame
// can have (CARDINALs that Xlib hands over as negative longs among them) leave the window counted
// as unframed instead of turning its frame inside out.
TEST_F(X11WindowTest, FrameExtentsAnotherProgramWritesAreCheckedBeforeUse) {
    struct tExtentsCase {
        const char* name;
        // A vector, so that a case can write fewer than four values.
        std::vector<long> written;  // left, right, top, bottom
        // The order differs from the property's: a rectangle goes left, top, right, bottom, so {1,
        // 2, 3, 4} written becomes {1, 3, 2, 4} here. The empty {} is all zeros, meaning no frame.
        GP::Rect frameAround;       // what the frame adds on each side, as a rectangle of widths
    };
    // Where long has 64 bits, Xlib sign-extends 32-bit values on reading, so this arrives as
    // -2147483648 and kAllBits as -1. kLargestSigned stays positive, but added to a coordinate
    // above zero it would overflow 32 bits.
    constexpr long kSignBit = 0x80000000L;
    constexpr long kAllBits = 0xFFFFFFFFL;
    constexpr long kLargestSigned = 0x7FFFFFFFL;
    // Taken from the code under test, so the last accepted value and the first refused one follow
    // the limit if it changes.
    constexpr long kWidest = DETAIL::X11FrameExtents::kMaxExtent;
    constexpr long kBeyond = kWidest + 1;
    const std::vector<tExtentsCase> cases = {
        {"a frame", {1, 2, 3, 4}, {1, 3, 2, 4}},
        {"the widest frame", {0, 0, 0, kWidest}, {0, 0, 0, static_cast<int32_t>(kWidest)}},
        {"the sign bit", {kSignBit, 0, 0, 0}, {}},
        {"all bits", {0, kAllBits, 0, 0}, {}},
        {"the largest signed value", {0, 0, kLargestSigned, 0}, {}},
        {"beyond any coordinate", {0, 0, 0, kBeyond}, {}},
        {"three values", {1, 2, 3}, {}},
    };
    const ::Window id = showWindow(fixedWindow());
    // A second connection makes the write come from another client as far as the server can tell.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Atom extents = XInternAtom(other, "_NET_FRAME_EXTENTS", False);
    const GP::Rect client = window->impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
    for (const tExtentsCase& extentsCase : cases) {
        SCOPED_TRACE(extentsCase.name);
        XChangeProperty(other, id, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(extentsCase.written.data()),
                        static_cast<int>(extentsCase.written.size()));
        // Waits until the server has carried out the write. No settleX11 follows, so rect() has to
        // give the new frame without the test running the event handling first.
        XSync(other, False);
        const GP::Rect& around = extentsCase.frameAround;
        // For the first case the rectangle grows by 1 on the left, 3 at the top, 2 on the right
        // and 4 at the bottom. Refused values must give exactly the client rectangle.
        const GP::Rect expected{client.left - around.left, client.top - around.top, client.right + around.right,
                                client.bottom + around.bottom};
        EXPECT_EQ(window->impl()->rect(DETAIL::WindowImpl::ePixels), expected);
    }
    XCloseDisplay(other);
}

TEST_F(X11WindowTest, LayeredWindowHoldsPremultipliedPixels) {
    WindowCreationParams params;
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize;
    params.styleFlags = WindowCreationParams::eLayered;
    params.rect = {0, 0, 4, 4};
    ::Window id = showWindow(params);
    Picture picture;
    ASSERT_TRUE(picture.allocate(8, 6));
    picture.fill(0x803264C8u);  // (B, G, R, A) = (200, 100, 50, 128)
    EXPECT_TRUE(window->updateLayered(picture));
    settleX11();
    // The window was created 4 x 4. Reading 8 x 6 pixels from it works only if updateLayered has
    // resized it to the picture, as X refuses to read beyond a window's bounds.
    XImage* image = XGetImage(system->display(), id, 0, 0, 8, 6, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, 32);
    // Each colour is scaled by 128/255: 200 becomes 100, 100 becomes 50 and 50 becomes 25, while
    // the alpha stays 128.
    EXPECT_EQ(static_cast<uint32_t>(XGetPixel(image, 3, 2)), 0x80193264u);  // (100, 50, 25, 128)
    XDestroyImage(image);
}

TEST_F(X11WindowTest, MessageBoxIsAnsweredWithTheKeyboard) {
    Display* display = system->display();
    expectMessageBoxAnsweredWithTheKeyboard(
        [display] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            return static_cast<uintptr_t>(focus);
        },
        [display](uint16_t scanCode, bool press) {
            fakeKeyX11(scanCode, press);
            XFlush(display);
        });
}

// The server's keycodes (evdev code + 8) and the scan codes the rest of the program sees: the main
// block as it is, the keys Linux numbers afresh through the table, the two directions agreeing.
TEST(ScanCodesX11Test, KeycodesBecomeTheScanCodesOfThePcKeyboard) {
    struct tCase {
        unsigned keycode;
        uint16_t scanCode;
    };
    const tCase cases[] = {
        {9, 0x01},                          // Escape
        {38, 0x1E},                         // A
        {80, 0x48},                         // keypad 8
        {96, 0x58},                         // F12
        {104, 0xE01C},                      // keypad Enter
        {105, 0xE01D},                      // right Ctrl
        {106, 0xE035},                      // keypad /
        {108, 0xE038},                      // right Alt
        {110, 0xE047},                      // Home
        {111, 0xE048},                      // Up
        {115, 0xE04F},                      // End
        {118, 0xE052},                      // Insert
        {119, 0xE053},                      // Delete
        {133, 0xE05B},                      // left Windows key
        {171, 0xE019},                      // next track
        {191, 0x64},                        // F13
        {127, ScanCodeTable::kNoScanCode},  // Pause
        {7, ScanCodeTable::kNoScanCode},    // below the first keycode
    };
    for (const tCase& key : cases) {
        EXPECT_EQ(DETAIL::ScanCodesX11::scanCodeOf(key.keycode), key.scanCode) << "keycode " << key.keycode;
    }
    // Every key with a scan code is the only one with it.
    for (unsigned keycode = 0; keycode <= 255; ++keycode) {
        const uint16_t scanCode = DETAIL::ScanCodesX11::scanCodeOf(keycode);
        if (scanCode != ScanCodeTable::kNoScanCode) {
            EXPECT_EQ(DETAIL::ScanCodesX11::keycodeOf(scanCode), keycode) << std::hex << "scan code " << scanCode;
        }
    }
    EXPECT_EQ(DETAIL::ScanCodesX11::keycodeOf(ScanCodeTable::kNoScanCode), 0u);
    EXPECT_EQ(DETAIL::ScanCodesX11::keycodeOf(0xE045), 0u);
}

}  // namespace
}  // namespace Orv::UIA::Testing
