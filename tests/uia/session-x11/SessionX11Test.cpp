// The session as it changes under a running program: monitors that RandR changes, the work area a
// window manager publishes, Xft.dpi rewritten in the root window's resources, and windows raised
// over each other. Another client of the server makes each change, as xrandr, the window manager,
// xrdb or another program would.
// GoogleTest comes before Xlib, which defines macros such as None.
#include <gtest/gtest.h>

#include "../window-shared/EventRecorder.h"
#include "../window-x11/X11ApplicationTest.h"
#include "../window-x11/X11Driver.h"

#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/WindowImpl.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace Orv::UIA::Testing {
namespace {

// Another client of the same server, the one that changes the session. Whatever it changed is put
// back when it goes, since the server outlives the test.
class SessionChanger {
public:
    static constexpr const char* kMonitorName = "LUMO-TEST-MONITOR";
    static constexpr int kRefreshHz = 60;
    static constexpr int kPixelsPerMillimetre = 4;

    SessionChanger() : m_display(XOpenDisplay(nullptr)) {
        if (m_display == nullptr) return;
        m_root = DefaultRootWindow(m_display);
        m_savedResources = readResources();
    }
    ~SessionChanger() {
        if (m_display == nullptr) return;
        destroyWindow();
        restoreOutputMode();
        removeMonitor();
        XDeleteProperty(m_display, m_root, atom("_NET_WORKAREA"));
        XDeleteProperty(m_display, m_root, atom("_NET_CURRENT_DESKTOP"));
        XDeleteProperty(m_display, m_root, atom("_NET_CLIENT_LIST_STACKING"));
        if (m_savedResources) {
            setResources(*m_savedResources);
        } else {
            XDeleteProperty(m_display, m_root, XA_RESOURCE_MANAGER);
        }
        XCloseDisplay(m_display);
    }
    SessionChanger(const SessionChanger&) = delete;
    SessionChanger& operator=(const SessionChanger&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // xrandr --output OUTPUT --mode WxH on the server's first output, with a mode made for it.
    void setOutputMode(GP::Size size) {
        XRRScreenResources* resources = XRRGetScreenResources(m_display, m_root);
        ASSERT_TRUE(resources != nullptr && resources->ncrtc > 0 && resources->noutput > 0);
        m_crtc = resources->crtcs[0];
        m_output = resources->outputs[0];
        XRRCrtcInfo* crtc = XRRGetCrtcInfo(m_display, resources, m_crtc);
        ASSERT_NE(crtc, nullptr);
        if (m_originalMode == 0) m_originalMode = crtc->mode;
        XRRFreeCrtcInfo(crtc);
        std::string name = "lumo-test-" + std::to_string(size.width) + "x" + std::to_string(size.height);
        XRRModeInfo mode{};
        mode.width = static_cast<unsigned>(size.width);
        mode.height = static_cast<unsigned>(size.height);
        mode.hTotal = mode.width;
        mode.vTotal = mode.height;
        mode.dotClock = static_cast<unsigned long>(kRefreshHz) * mode.hTotal * mode.vTotal;
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        RRMode made = XRRCreateMode(m_display, m_root, &mode);
        m_madeModes.push_back(made);
        XRRAddOutputMode(m_display, m_output, made);
        XRRSetCrtcConfig(m_display, resources, m_crtc, CurrentTime, 0, 0, made, RR_Rotate_0, &m_output, 1);
        XRRFreeScreenResources(resources);
        XSync(m_display, False);
    }
    void restoreOutputMode() {
        if (m_originalMode == 0) return;
        XRRScreenResources* resources = XRRGetScreenResources(m_display, m_root);
        XRRSetCrtcConfig(m_display, resources, m_crtc, CurrentTime, 0, 0, m_originalMode, RR_Rotate_0, &m_output, 1);
        XRRFreeScreenResources(resources);
        for (RRMode made : m_madeModes) {
            XRRDeleteOutputMode(m_display, m_output, made);
            XRRDestroyMode(m_display, made);
        }
        m_madeModes.clear();
        m_originalMode = 0;
        XSync(m_display, False);
    }
    // xrandr --setmonitor NAME geometry none. The server lists it at once but tells nobody: clients
    // see it from the next change they hear of.
    void addMonitor(const GP::Rect& rect) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(m_display, 0);
        monitor->name = atom(kMonitorName);
        monitor->x = rect.left;
        monitor->y = rect.top;
        monitor->width = rect.width();
        monitor->height = rect.height();
        monitor->mwidth = rect.width() / kPixelsPerMillimetre;
        monitor->mheight = rect.height() / kPixelsPerMillimetre;
        XRRSetMonitor(m_display, m_root, monitor);
        XRRFreeMonitors(monitor);
        XSync(m_display, False);
        m_monitorAdded = true;
    }
    void removeMonitor() {
        if (!std::exchange(m_monitorAdded, false)) return;
        XRRDeleteMonitor(m_display, m_root, atom(kMonitorName));
        XSync(m_display, False);
    }
    // As a window manager announces it: one rectangle per desktop, and the desktop shown.
    void publishWorkAreas(const std::vector<long>& areas, long currentDesktop) {
        XChangeProperty(m_display, m_root, atom("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(areas.data()), static_cast<int>(areas.size()));
        XChangeProperty(m_display, m_root, atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&currentDesktop), 1);
        XSync(m_display, False);
    }
    // As a window manager announces its stacking order, bottom first.
    void publishStacking(const std::vector<::Window>& windows) {
        std::vector<long> ids(windows.begin(), windows.end());
        XChangeProperty(m_display, m_root, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ids.data()), static_cast<int>(ids.size()));
        XSync(m_display, False);
    }
    // Another program's window, shown over everything.
    void showWindow() {
        m_window = XCreateSimpleWindow(m_display, m_root, 0, 0, 50, 50, 0, 0, 0);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    void destroyWindow() {
        if (m_window == 0) return;
        XDestroyWindow(m_display, std::exchange(m_window, 0));
        XSync(m_display, False);
    }
    // As xrdb does: the whole resource text replaced.
    void setResources(const std::string& text) {
        XChangeProperty(m_display, m_root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(m_display, False);
    }

private:
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }
    std::optional<std::string> readResources() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> text;
        if (XGetWindowProperty(m_display, m_root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type, &format,
                               &count, &remaining, &data) == Success &&
            data != nullptr && type == XA_STRING) {
            text.emplace(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) XFree(data);
        return text;
    }

    Display* m_display;
    ::Window m_root = 0;
    bool m_monitorAdded = false;
    ::Window m_window = 0;
    RRCrtc m_crtc = 0;
    RROutput m_output = 0;
    RRMode m_originalMode = 0;
    std::vector<RRMode> m_madeModes;
    std::optional<std::string> m_savedResources;
};

class SessionX11Test : public X11ApplicationTest {
protected:
    void SetUp() override {
        X11ApplicationTest::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(changer.isOpen());
        }
    }
    void TearDown() override {
        windows.clear();
        X11ApplicationTest::TearDown();
    }

    RecordingApplication& application() { return *static_cast<RecordingApplication*>(currentApplication()); }
    long displaysChangedCount() {
        return std::count(application().events.begin(), application().events.end(), "DisplaysChanged");
    }
    // The other client's change has reached the server; the program handles what it sent.
    void settle() {
        XSync(system->display(), False);
        settleX11();
    }

    RecordingWindow& openWindow(GP::Size logicalClient, bool dpiAware = false) {
        WindowCreationParams params;
        params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize;
        params.rect = GP::Rect::fromSize(0, 0, logicalClient.width, logicalClient.height);
        params.dpiAware = dpiAware;
        params.highResolutionRendering = true;
        windows.push_back(std::make_unique<RecordingWindow>());
        EXPECT_TRUE(windows.back()->create(params));
        windows.back()->show();
        settle();
        return *windows.back();
    }

    SessionChanger changer;
    std::vector<std::unique_ptr<RecordingWindow>> windows;
};

TEST_F(SessionX11Test, AMonitorChangingItsModeRebuildsTheListWithOneDisplaysChangedEachTime) {
    const std::vector<ScreenInfo> before = system->screens().screens();
    ASSERT_EQ(before.size(), 1u) << "Xvfb has one output";

    changer.setOutputMode({1024, 768});
    settle();
    const GP::Rect smaller{0, 0, 1024, 768};
    EXPECT_EQ(system->screens().screens(), (std::vector<ScreenInfo>{{smaller, smaller, before[0].flags}}));
    EXPECT_EQ(system->screens().virtualDesktop(), smaller);
    EXPECT_EQ(displaysChangedCount(), 1) << "RandR sends several events for one change";

    changer.restoreOutputMode();
    settle();
    EXPECT_EQ(system->screens().screens(), before);
    EXPECT_EQ(displaysChangedCount(), 2);

    // Nothing changed: nothing to tell.
    settle();
    EXPECT_EQ(displaysChangedCount(), 2);
}

TEST_F(SessionX11Test, TheWorkAreaOfTheCurrentDesktopIsClippedToEachMonitor) {
    const GP::Rect primary = system->screens().screens().front().monitor;
    const GP::Rect second = GP::Rect::fromSize(primary.right, 0, 800, 600);
    changer.addMonitor(second);

    // Desktop 1 has a 30-pixel panel at the top across both monitors, desktop 0 has none.
    const long width = second.right - primary.left;
    changer.publishWorkAreas({0, 0, width, primary.height(), 0, 30, width, primary.height() - 30}, 1);
    settle();
    std::vector<ScreenInfo> screens = system->screens().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].workArea, (GP::Rect{primary.left, 30, primary.right, primary.bottom}));
    EXPECT_EQ(screens[1].workArea, (GP::Rect{second.left, 30, second.right, second.bottom}));
    EXPECT_EQ(displaysChangedCount(), 1) << "two properties, one change";

    // A current desktop the list does not reach takes the first; a list too short for any
    // desktop leaves the monitors whole.
    changer.publishWorkAreas({0, 0, width, primary.height() - 40, 0, 30, width, primary.height() - 30}, 7);
    settle();
    EXPECT_EQ(system->screens().screens()[0].workArea, (GP::Rect{primary.left, 0, primary.right, primary.bottom - 40}));
    changer.publishWorkAreas({0, 30}, 0);
    settle();
    EXPECT_EQ(system->screens().screens()[0].workArea, primary);
    EXPECT_EQ(system->screens().screens()[1].workArea, second);
    EXPECT_EQ(displaysChangedCount(), 3);
}

// Xlib makes a display's resource database (what XGetDefault answers, Xcursor's theme and size
// among it) from the resources as they stood when the display opened, and would follow an
// "#include" in them to any file: a connection opened with such resources reads them without it.
TEST_F(SessionX11Test, AnIncludeInTheResourcesIsNotFollowedByTheDisplaysDefaults) {
    const std::filesystem::path included = std::filesystem::path(testing::TempDir()) / "included-resources";
    std::ofstream(included) << "Xcursor.size: 48\n";
    changer.setResources("#include \"" + included.string() + "\"\nXcursor.theme: whiteglass\n");
    DETAIL::X11Connection connection;
    ASSERT_TRUE(connection.isOpen());
    EXPECT_EQ(XGetDefault(connection.display(), "Xcursor", "size"), nullptr);
    EXPECT_STREQ(XGetDefault(connection.display(), "Xcursor", "theme"), "whiteglass");
    std::filesystem::remove(included);
}

TEST_F(SessionX11Test, XftDpiInTheResourcesRescalesDpiAwareWindows) {
    changer.setResources("Xft.dpi:\t96\n");
    settle();
    RecordingWindow& aware = openWindow({100, 50}, true);
    RecordingWindow& unaware = openWindow({100, 50}, false);
    auto pixels = [](RecordingWindow& window) {
        return window.impl()->size(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
    };

    struct tCase {
        const char* resources;
        int32_t dpi;
        std::vector<std::string> events;  // of the DPI-aware window
        GP::Size pixels;
    };
    const tCase cases[] = {
        {"Xft.dpi:\t192\n", 192, {"ScaleChanged 2"}, {200, 100}},
        {"Xcursor.size: 24\nXft.dpi: 144.0\nXft.hinting: 1\n", 144, {"ScaleChanged 2"}, {150, 75}},
        // Values that are not plain numbers in range change nothing.
        {"Xft.dpi: abc\n", 144, {}, {150, 75}},
        {"Xft.dpi: 120x\n", 144, {}, {150, 75}},
        {"Xft.dpi: 1e2\n", 144, {}, {150, 75}},
        {"Xft.dpi: -96\n", 144, {}, {150, 75}},
        {"Xft.dpi: 5000\n", 144, {}, {150, 75}},
        {"Xft.dpi: nan\n", 144, {}, {150, 75}},
        {"Xft.dpi:\n", 144, {}, {150, 75}},
        // The same DPI written again is no change.
        {"Xft.dpi: 144\n", 144, {}, {150, 75}},
        // Resources without Xft.dpi: the session no longer says, which is 96.
        {"Xft.antialias: 1\n", 96, {"ScaleChanged 1"}, {100, 50}},
        {"*dpi: 120\n", 120, {"ScaleChanged 2"}, {125, 63}},
    };
    for (const tCase& change : cases) {
        SCOPED_TRACE(change.resources);
        aware.events.clear();
        unaware.events.clear();
        changer.setResources(change.resources);
        settle();
        EXPECT_EQ(system->dpi(), change.dpi);
        EXPECT_EQ(aware.eventsNamed("ScaleChanged"), change.events);
        EXPECT_EQ(pixels(aware), change.pixels);
        if (!change.events.empty()) {
            EXPECT_EQ(aware.impl()->size(DETAIL::WindowImpl::eClient), (GP::Size{100, 50})) << "the logical size stays";
            EXPECT_FALSE(aware.eventsNamed("Paint").empty()) << "repainted at the new size";
        }
        EXPECT_TRUE(unaware.eventsNamed("ScaleChanged").empty());
        EXPECT_EQ(pixels(unaware), (GP::Size{100, 50}));
    }
}

TEST_F(SessionX11Test, AWindowRaisedAboveOthersHearsRaisedToTopOnce) {
    RecordingWindow& first = openWindow({120, 80});
    RecordingWindow& second = openWindow({120, 80});
    EXPECT_TRUE(first.eventsNamed("RaisedToTop").empty()) << "appearing on top is not being raised";
    EXPECT_TRUE(second.eventsNamed("RaisedToTop").empty());
    auto raisedCounts = [&] {
        return std::pair{first.eventsNamed("RaisedToTop").size(), second.eventsNamed("RaisedToTop").size()};
    };

    first.impl()->raise();
    settle();
    EXPECT_EQ(raisedCounts(), std::pair(size_t{1}, size_t{0}));
    first.impl()->raise();
    settle();
    EXPECT_EQ(raisedCounts(), std::pair(size_t{1}, size_t{0})) << "already on top";
    second.impl()->raise();
    settle();
    EXPECT_EQ(raisedCounts(), std::pair(size_t{1}, size_t{1}));

    // Another program's window comes over ours and goes: ours is on top again without being raised.
    changer.showWindow();
    settle();
    changer.destroyWindow();
    settle();
    EXPECT_EQ(raisedCounts(), std::pair(size_t{1}, size_t{1}));
}

TEST_F(SessionX11Test, UnderAWindowManagerItsStackingListSaysWhichWindowWasRaised) {
    RecordingWindow& first = openWindow({120, 80});
    RecordingWindow& second = openWindow({120, 80});
    const ::Window firstId = first.nativeHandle(), secondId = second.nativeHandle();
    constexpr ::Window kOtherProgram = 0x7FFF01;
    changer.publishStacking({firstId, secondId});
    settle();

    changer.publishStacking({secondId, firstId});
    settle();
    EXPECT_EQ(first.eventsNamed("RaisedToTop").size(), 1u);
    // The window manager's order alone counts: restacks it does not list tell nothing.
    second.impl()->raise();
    settle();
    EXPECT_TRUE(second.eventsNamed("RaisedToTop").empty());
    // A window that is not ours on top, then gone: the one below it was not raised.
    changer.publishStacking({secondId, firstId, kOtherProgram});
    settle();
    changer.publishStacking({secondId, firstId});
    settle();
    EXPECT_EQ(first.eventsNamed("RaisedToTop").size(), 1u);
    EXPECT_TRUE(second.eventsNamed("RaisedToTop").empty());
}

}  // namespace
}  // namespace Orv::UIA::Testing
