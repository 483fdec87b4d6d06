#pragma once

#include "gp/common/MessageBox.h"
#include "uia/window/ScreenList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Orv::UIA {

class Clipboard;
class DragDrop;
class WindowBase;
struct WindowCreationParams;

namespace DETAIL {
class WindowImplCommon;
}

// Which window system the platform runs on.
enum class eWindowSystemKind {
    eAutomatic,  // the platform's own when it can run (a display opens), else headless
    eNative,     // the platform's own: X11 on Linux, Win32 on Windows
    eHeadless,
};

// What kind of window an owner asks for; window systems may give each its own implementation.
enum class eWindowRole { eWindow, eMainWindow, eStandaloneWindow };

// The process's window system: it makes native windows, knows the screens, the DPI and the
// double-click time, and plugs its events into the message loop. Started and stopped with the
// platform, on the UI thread.
class WindowSystem {
public:
    // Starts the window system of the kind asked for; eAutomatic falls back to headless without a
    // display. False when the native one, asked for explicitly, cannot run. Starting again while
    // one runs changes nothing and reports whether it is of the kind asked for (any, for
    // eAutomatic).
    static bool start(eWindowSystemKind kind);
    static void stop();
    // Null while none runs.
    static WindowSystem* current();
    // "--headless" on the command line asks for the headless window system.
    static eWindowSystemKind kindFromArguments(std::span<const std::string> arguments);

    virtual ~WindowSystem();

    virtual eWindowSystemKind kind() const = 0;
    // True on the thread that started the window system, the only one that may use windows.
    bool isUiThread() const { return std::this_thread::get_id() == m_uiThread; }
    // The DPI of the screens (96 when the session does not say).
    virtual int32_t dpi() const = 0;
    virtual uint32_t doubleClickTimeMs() const { return 500; }
    const ScreenList& screens() const { return m_screens; }
    // Asks the system for its displays again.
    void rebuildScreens();
    // The displays may have changed: asks the system for them again and, when they differ from
    // the list held, replaces it and tells the application (eDisplaysChanged). Returns whether
    // they differed.
    bool refreshScreens();
    // The DPI went from `previousDpi` to dpi(): each window follows it (keeping its logical size
    // and hearing eScaleChanged when it is DPI aware).
    void dpiChanged(int32_t previousDpi);
    // Whether the connection to the display broke (its server ended, or dropped the program): no
    // window shows anything and no input comes any more.
    bool isDisplayLost() const { return m_displayLost; }
    // The clipboard this window system shares with other programs.
    virtual Clipboard& clipboard() = 0;
    // Drag and drop with this window system's windows and other programs; null where it has none.
    virtual DragDrop* dragDrop() { return nullptr; }
    // How the program's questions are shown while this window system runs; empty where nobody can
    // see a window, and the foundation's answer without a display stays.
    virtual GP::MessageBoxPresenter messageBoxPresenter() const { return {}; }

    // Makes an implementation for `owner`, links the two and creates the native window. Returns
    // the implementation, which the window system owns until its native window is gone and no
    // dispatch of it runs (it may lack a native window when creation failed).
    DETAIL::WindowImplCommon* createWindow(WindowBase& owner, eWindowRole role, const WindowCreationParams& params);
    // Gives up the ownership of an implementation that is done, for the loop to delete it.
    std::unique_ptr<DETAIL::WindowImplCommon> releaseImpl(DETAIL::WindowImplCommon* impl);

    // The windows that have a native window, oldest first.
    const std::vector<DETAIL::WindowImplCommon*>& windows() const { return m_windows; }
    void addWindow(DETAIL::WindowImplCommon* window);
    void removeWindow(DETAIL::WindowImplCommon* window);
    // Paints every window with an invalid part; the event sources call it when their queue is
    // empty, as paint messages come after input.
    void paintInvalidWindows();
    bool hasInvalidWindows() const;

protected:
    WindowSystem() = default;

    virtual std::unique_ptr<DETAIL::WindowImplCommon> makeImpl(WindowBase& owner, eWindowRole role) = 0;
    virtual std::vector<ScreenInfo> queryScreens() = 0;
    // Fills the standard cursor table and anything else that needs the system running.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Called by the platform, once, when the connection to the display broke: the application
    // hears of it (Application::onDisplayLost) and a message box waiting for an answer gives up.
    void displayLost();

private:
    template <class Step>
    void forEachWindow(Step&& step);

    ScreenList m_screens;
    std::thread::id m_uiThread = std::this_thread::get_id();
    std::vector<DETAIL::WindowImplCommon*> m_windows;
    // Every implementation made and not yet handed to the loop for deletion.
    std::vector<std::unique_ptr<DETAIL::WindowImplCommon>> m_impls;
    bool m_displayLost = false;
};

}  // namespace Orv::UIA
