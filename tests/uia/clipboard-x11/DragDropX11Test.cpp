// GoogleTest comes before Xlib, which defines macros such as None.
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "tests/uia/window-shared/DragDropTestSupport.h"

#include "tests/uia/private-bus/LoopDeadline.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/dragdrop/LocalDragData.h"
#include "uia/picture/Picture.h"
#include "uia/platform/x11/ScanCodesX11.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowCreationParams.h"
#include "uia/window/WindowImpl.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {
namespace {

// Every wait for the server, our own loop or the peer ends within this.
constexpr std::chrono::seconds kWaitBound{10};
constexpr unsigned kLeftButton = 1;
const std::vector<std::string> kPaths = {"/tmp/firmware image.bin", "/home/user/Grüße/日本.txt"};
constexpr const char* kPeerText = "from another program ✓";

class DragDropX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eNative)) << "no X display";
        m_system = DETAIL::X11WindowSystem::current();
        m_dragDrop = DragDrop::current();
        ASSERT_NE(m_dragDrop, nullptr);
        m_dragDrop->addObserver(observer);
        showWindow(first, kFirstWindowAt);
        showWindow(second, kSecondWindowAt);
    }
    void TearDown() override {
        if (m_dragDrop != nullptr) m_dragDrop->removeObserver(observer);
        XTestFakeButtonEvent(display(), kLeftButton, False, CurrentTime);
        first.destroy();
        second.destroy();
        WindowSystem::stop();
    }

    Display* display() const { return m_system->display(); }

    void showWindow(DropWindow& window, GP::Point at) {
        ASSERT_TRUE(window.create(dropWindowParams(at)));
        window.show();
        const auto id = static_cast<::Window>(window.nativeHandle());
        ASSERT_TRUE(runUntil([&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(display(), id, &attributes) != 0 && attributes.map_state == IsViewable;
        }));
    }

    // Runs the program's loop until `done` holds; false when the bound passed first.
    template <class Done>
    bool runUntil(Done done) {
        LoopDeadline bound(kWaitBound);
        MessageLoop::current().addSource(&bound);
        XFlush(display());
        while (!done() && !bound.passed()) MessageLoop::current().runOnePass();
        MessageLoop::current().removeSource(&bound);
        return done();
    }
    // Handles everything the server has for us, again until nothing more comes back.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            XSync(display(), False);
            if (QLength(display()) == 0) break;
            m_system->processEvents();
        }
    }

    GP::Point onScreen(const DropWindow& window, GP::Point point) const {
        const GP::Rect client = window.impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        return {client.left + point.x, client.top + point.y};
    }
    void pointerTo(const DropWindow& window, GP::Point point) {
        const GP::Point screen = onScreen(window, point);
        XTestFakeMotionEvent(display(), -1, screen.x, screen.y, CurrentTime);
        settle();
    }
    void button(bool press) {
        XTestFakeButtonEvent(display(), kLeftButton, press ? True : False, CurrentTime);
        settle();
    }
    void tapKey(uint16_t scanCode) {
        const unsigned code = DETAIL::ScanCodesX11::keycodeOf(scanCode);
        XTestFakeKeyEvent(display(), code, True, CurrentTime);
        XTestFakeKeyEvent(display(), code, False, CurrentTime);
        settle();
    }

    // Presses the button in the first window and starts a drag there.
    void startDrag(std::shared_ptr<LocalDragData> data, uint32_t allowed, const Picture* image = nullptr) {
        pointerTo(first, kStartPoint);
        button(true);
        ASSERT_TRUE(m_dragDrop->startDrag(first, source, std::move(data), allowed, image));
        settle();
    }
    void dropOnSecond() {
        pointerTo(second, kHoverPoint);
        pointerTo(second, kDropPoint);
        button(false);
        ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
    }

    // Override-redirect windows of the drag-image type on the screen.
    size_t dragImagesShown() {
        const Atom type = XInternAtom(display(), "_NET_WM_WINDOW_TYPE", False);
        const Atom dndType = XInternAtom(display(), "_NET_WM_WINDOW_TYPE_DND", False);
        ::Window root = None, parent = None;
        ::Window* children = nullptr;
        unsigned count = 0;
        size_t shown = 0;
        XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            std::vector<long> types = m_system->connection().readLongs(children[i], type, XA_ATOM, 1);
            if (XGetWindowAttributes(display(), children[i], &attributes) != 0 && attributes.override_redirect &&
                attributes.map_state == IsViewable && !types.empty() && static_cast<Atom>(types[0]) == dndType) {
                ++shown;
            }
        }
        if (children != nullptr) XFree(children);
        return shown;
    }

    DETAIL::X11WindowSystem* m_system = nullptr;
    DragDrop* m_dragDrop = nullptr;
    DropWindow first;
    DropWindow second;
    DragSourceObject source;
    DragObserver observer;
};

// A drag from one window of ours to another, with its data, dropped or refused.
TEST_F(DragDropX11Test, DragBetweenTwoWindowsDeliversTheDropAndTheEffect) {
    for (const tBetweenWindowsCase& drag : betweenWindowsCases(kPaths)) {
        SCOPED_TRACE(drag.name);
        prepareBetweenWindows(drag, first, second, source, observer);
        startDrag(drag.data, drag.allowed);
        dropOnSecond();
        expectDroppedBetweenWindows(drag, first, second, source, observer, kDropPoint);
    }
}

// The button comes up before the target has answered the position it was released at: the drag
// waits for that answer and drops.
TEST_F(DragDropX11Test, ReleasedBeforeTheTargetAnsweredStillDrops) {
    startDrag(textDrag("quick"), eDropCopy);
    const GP::Point at = onScreen(second, kDropPoint);
    XTestFakeMotionEvent(display(), -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(display(), kLeftButton, False, CurrentTime);
    ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDropCopy});
    ASSERT_NE(second.dropped(), nullptr);
    EXPECT_EQ(second.dropped()->text, "quick");
}

TEST_F(DragDropX11Test, TheDragImageFollowsThePointerUntilTheDrop) {
    Picture image;
    ASSERT_TRUE(image.allocate(24, 16));
    startDrag(textDrag("with an image"), eDropCopy, &image);
    pointerTo(second, kHoverPoint);
    EXPECT_EQ(dragImagesShown(), 1u);
    button(false);
    ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
    EXPECT_EQ(dragImagesShown(), 0u);
}

// The private format carries pointers that mean something only in the window the drag began in:
// another window of ours hears nothing of such a drag, the source window gets the object.
TEST_F(DragDropX11Test, OwnPrivateDragIsRefusedAcrossWindowsAndDeliveredInsideOne) {
    int draggedObject = 0;
    const auto privateDrag = [&] {
        return std::make_shared<LocalDragData>(ClipboardContent::withText("private"),
                                               InternalClipBoardFormat(&draggedObject, &first));
    };
    startDrag(privateDrag(), eDropCopy);
    dropOnSecond();
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDragNotDropped});

    first.events.clear();
    source.finished.clear();
    startDrag(privateDrag(), eDropCopy);
    pointerTo(first, kHoverPoint);
    button(false);
    ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDropCopy});
    ASSERT_NE(first.dropped(), nullptr);
    EXPECT_EQ(first.dropped()->object, &draggedObject);
    EXPECT_EQ(first.dropped()->text, "private");
}

struct tCancelCase {
    const char* name;
    std::function<void()> cancel;
};

// Escape, or another window of ours taking the pointer, ends the drag without a drop.
TEST_F(DragDropX11Test, EscapeOrATakenPointerCancelsTheDrag) {
    const std::vector<tCancelCase> cases = {
        {"Escape", [this] { tapKey(kEscape); }},
        {"pointer taken",
         [this] {
             second.beginRelativeMouse();
             settle();
             second.endRelativeMouse();
             settle();
         }},
    };
    for (const tCancelCase& way : cases) {
        SCOPED_TRACE(way.name);
        second.events.clear();
        source.finished.clear();
        startDrag(textDrag("cancelled"), eDropCopy);
        pointerTo(second, kHoverPoint);
        ASSERT_GE(second.count(eDragHover), 1u);
        way.cancel();
        ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
        EXPECT_EQ(source.finished, std::vector<uint32_t>{eDragCancelled});
        EXPECT_EQ(second.events.back().type, eDragExit);
        const size_t heard = second.events.size();
        // The release after the cancel is an ordinary release: no drop comes of it.
        button(false);
        EXPECT_EQ(second.events.size(), heard);
        EXPECT_EQ(second.count(eDragDrop), 0u);
        EXPECT_FALSE(m_dragDrop->isDragging());
    }
}

struct tForeignSourceCase {
    const char* behaviour;
    bool dropped;
    std::string text;
    std::vector<std::string> files;
};

// Another program drags onto our window with raw Xlib: what it sends is read as outside input.
TEST_F(DragDropX11Test, DropFromAnotherProgram) {
    const std::vector<tForeignSourceCase> cases = {
        {"text", true, kPeerText, {}},
        // More than three types, listed in XdndTypeList; a uri-list with lines that name no local file.
        {"files", true, "", {"/tmp/firmware image.bin"}},
        // Every conversion answered with a type not asked for.
        {"bad-answer", true, "", {}},
        // Ends after its first position, without leaving.
        {"vanish", false, "", {}},
    };
    for (const tForeignSourceCase& drag : cases) {
        SCOPED_TRACE(drag.behaviour);
        second.events.clear();
        const GP::Point at = onScreen(second, kDropPoint);
        PeerProcess peer({"drag-raw", drag.behaviour, std::to_string(second.nativeHandle()), std::to_string(at.x),
                          std::to_string(at.y)});
        ASSERT_TRUE(peer.started());
        int status = -1;
        const std::string output = peer.waitForExit(status);
        EXPECT_EQ(status, 0) << output;
        ASSERT_TRUE(runUntil([&] { return !second.events.empty() && second.events.back().type == eDragExit; }));
        ASSERT_EQ(second.count(eDragDrop), drag.dropped ? 1u : 0u) << output;
        if (!drag.dropped) continue;
        EXPECT_NE(output.find("finished accepted"), std::string::npos) << output;
        EXPECT_EQ(second.dropped()->at.x, kDropPoint.x);
        EXPECT_EQ(second.dropped()->text, drag.text);
        EXPECT_EQ(second.dropped()->files, drag.files);
        EXPECT_EQ(second.dropped()->object, nullptr);
    }
}

// Our drag onto another program's window: it reads the text through the drag's selection.
TEST_F(DragDropX11Test, DragOntoAnotherProgram) {
    const GP::Point at = onScreen(second, {0, kDragWindowHeight + 40});
    PeerProcess peer({"accept-raw", std::to_string(at.x), std::to_string(at.y)});
    ASSERT_TRUE(peer.started());
    ASSERT_TRUE(peer.waitForLine("ready"));
    startDrag(textDrag("to another program ✓"), eDropCopy | eDropMove);
    XTestFakeMotionEvent(display(), -1, at.x + 10, at.y + 10, CurrentTime);
    settle();
    // The peer has answered once it says so; the answer is then on its way to us.
    ASSERT_TRUE(peer.waitForLine("hovered"));
    settle();
    button(false);
    ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
    int status = -1;
    const std::string output = peer.waitForExit(status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("dropped: to another program ✓\n"), std::string::npos) << output;
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDropCopy});
}

}  // namespace
}  // namespace Orv::UIA::Testing
