// What the wizard costs the machine, each figure against the same figure of a minimal program that
// opens one window of the wizard's size and blits one picture, measured in the same run:
//   - start-up to the first painted frame (process start to the paint, in a child process);
//   - peak resident memory of that process (VmHWM);
//   - processor use while idle on the connect screen (no controller), over a few seconds;
//   - processor use while the wheel spins (a controller that never comes back in DFU mode keeps
//     the switch into update mode, and the wheel, going for 20 s).
// Goals: first frame within 150 ms, resident memory under 40 MB, idle under 0.5 % of a core,
// spinning under 2 %. Off-screen always; on X11 too when DISPLAY names a server (an Xvfb will do):
//   build/release/bench/app/app-wizard-bench
//
// The program runs itself as the measured child ("child KIND PROGRAM"), so each figure belongs to
// one fresh process.
#include "app/application/FirmwareUpdaterApp.h"
#include "app/application/LumoUpdaterAppModule.h"
#include "app/console/SimulatedControllers.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/app/Platform.h"
#include "uia/picture/Picture.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowCreationParams.h"
#include "uia/window/WindowSystem.h"
#include "wisp/core/App.h"
#include "wisp/core/Window.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Orv {
namespace {

using namespace std::chrono_literals;

constexpr int kReportDescriptor = 3;  // the child tells its parent about its progress here
constexpr char kFirstFrame = 'F';
constexpr char kSpinning = 'S';
constexpr auto kSettle = 1s;  // after the first frame, before the processor is sampled
constexpr auto kSample = 5s;  // how long the processor is sampled
constexpr int kFirstFrameStarts = 5;
constexpr int32_t kWidth = FirmwareUpdaterApp::kClientWidth;
constexpr int32_t kHeight = FirmwareUpdaterApp::kClientHeight;
// Keeps the switch into update mode, and so the wheel, going for about 20 s.
constexpr const char* kNeverInDfuMode = "revision=0x0044,fault=no-dfu-return";

void report(char what) {
    if (::write(kReportDescriptor, &what, 1) != 1) std::_Exit(2);
}

void runUntil(const std::function<bool()>& condition) {
    while (!condition()) UIA::MessageLoop::current().runOnePass();
}

bool painted(const UIA::WindowBase& window) {
    return window.isVisible() && !UIA::WindowSystem::current()->hasInvalidWindows();
}

// ---- The children -------------------------------------------------------------------------------

// One window blitting one picture on each paint: the floor any windowed program pays.
class BlitWindow : public UIA::StandaloneWindow {
public:
    BlitWindow() {
        m_picture.allocate(kWidth, kHeight);
        m_picture.fill(0xFFF2F2F2u);
    }
    bool handleEvent(uint32_t type, void* data, void* context) override {
        if (type != UIA::ePaint) return StandaloneWindow::handleEvent(type, data, context);
        static_cast<UIA::DeviceContext*>(data)->blitPicture(m_picture);
        return true;
    }

private:
    UIA::Picture m_picture;
};

class MinimalModule : public UIA::AppModule {
public:
    MinimalModule() : AppModule(programResources()) {}
    bool init() override {
        UIA::initPlatform();
        return attachApplication(std::make_unique<UIA::Application>());
    }
    void exit(bool) override {
        releaseApplication();
        UIA::shutdownPlatform();
    }
};

int runMinimal() {
    MinimalModule module;
    module.init();
    BlitWindow window;
    UIA::WindowCreationParams params;
    params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize;
    params.rect = GP::Rect::fromSize(0, 0, kWidth, kHeight);
    if (!window.create(params)) return 1;
    window.show();
    runUntil([&] { return painted(window); });
    report(kFirstFrame);
    for (;;) UIA::MessageLoop::current().runOnePass();
}

int runWizard(bool spin) {
    std::vector<Keel2::SimDeviceConfig> controllers;
    if (spin) {
        std::string error;
        controllers.push_back(*Keel2::SimDeviceConfig::parse(kNeverInDfuMode, error));
    }
    SimulatedControllers simulation(controllers, 1.0);
    LumoUpdaterAppModule module;
    if (!module.init()) return 1;
    auto& app = static_cast<FirmwareUpdaterApp&>(*module.application());
    runUntil([&] { return painted(static_cast<UIA::WindowBase&>(*app.window())); });
    report(kFirstFrame);
    if (spin) {
        UpdateWizardMainWidget& wizard = *app.wizard();
        runUntil([&] { return wizard.wizardState() == UpdateWorkflow::eUpdateAvailable && !wizard.callRunning(); });
        wizard.onAction();
        report(kSpinning);
    }
    for (;;) UIA::MessageLoop::current().runOnePass();
}

int runChild(const std::string& kind, const std::string& program) {
    if (!UIA::WindowSystem::start(kind == "x11" ? UIA::eWindowSystemKind::eNative
                                                : UIA::eWindowSystemKind::eHeadless)) {
        return 1;
    }
    if (program == "minimal") return runMinimal();
    return runWizard(program == "spinning");
}

// ---- The parent ---------------------------------------------------------------------------------

struct tFigures {
    double firstFrameMs = 0;
    double peakResidentMb = 0;
    double processorPercent = 0;
};

// Processor time of every thread of the process, from the scheduler's nanosecond counters.
double processorSeconds(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    unsigned long long nanoseconds = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long running = 0;
        if (in >> running) nanoseconds += running;
    }
    return static_cast<double>(nanoseconds) / 1e9;
}

double peakResidentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

bool awaitReport(int descriptor, char expected) {
    char got = 0;
    return ::read(descriptor, &got, 1) == 1 && got == expected;
}

std::optional<tFigures> measure(const char* self, const std::string& kind, const std::string& program,
                                bool firstFrameOnly = false) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], kReportDescriptor);
        ::execl(self, self, "child", kind.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(pipeEnds[1]);
    tFigures figures;
    bool ok = child > 0 && awaitReport(pipeEnds[0], kFirstFrame);
    if (ok) {
        figures.firstFrameMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (program == "spinning") ok = awaitReport(pipeEnds[0], kSpinning);
    }
    if (ok && !firstFrameOnly) {
        std::this_thread::sleep_for(kSettle);
        const double before = processorSeconds(child);
        std::this_thread::sleep_for(kSample);
        figures.processorPercent =
            100.0 * (processorSeconds(child) - before) / std::chrono::duration<double>(kSample).count();
        figures.peakResidentMb = peakResidentMb(child);
    }
    ::close(pipeEnds[0]);
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    if (!ok) return std::nullopt;
    return figures;
}

// Start-up times scatter with the machine's load: the median of a few starts.
double medianFirstFrame(const char* self, const std::string& kind, const std::string& program, double first) {
    std::vector<double> times{first};
    for (int start = 1; start < kFirstFrameStarts; ++start) {
        if (std::optional<tFigures> figures = measure(self, kind, program, true))
            times.push_back(figures->firstFrameMs);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int runParent(const char* self) {
    std::vector<std::string> kinds{"headless"};
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') kinds.emplace_back("x11");
    std::printf("%-9s %-9s %12s %10s %10s\n", "window", "program", "first frame", "peak RSS", "processor");
    bool failed = false;
    for (const std::string& kind : kinds) {
        std::optional<tFigures> minimal = measure(self, kind, "minimal");
        std::optional<tFigures> idle = measure(self, kind, "wizard");
        std::optional<tFigures> spinning = measure(self, kind, "spinning");
        if (minimal && idle) {
            minimal->firstFrameMs = medianFirstFrame(self, kind, "minimal", minimal->firstFrameMs);
            idle->firstFrameMs = medianFirstFrame(self, kind, "wizard", idle->firstFrameMs);
        }
        if (!minimal || !idle || !spinning) {
            std::printf("%-9s could not be measured\n", kind.c_str());
            failed = true;
            continue;
        }
        auto row = [&](const char* name, const tFigures& figures) {
            std::printf("%-9s %-9s %9.1f ms %7.1f MB %8.2f %%\n", kind.c_str(), name, figures.firstFrameMs,
                        figures.peakResidentMb, figures.processorPercent);
        };
        row("minimal", *minimal);
        row("wizard", *idle);
        row("spinning", *spinning);
        std::printf(
            "%-9s wizard / minimal: first frame %.2fx, peak RSS %.2fx; idle %.2f %% and spinning %.2f %% "
            "against %.2f %%\n",
            kind.c_str(), idle->firstFrameMs / minimal->firstFrameMs, idle->peakResidentMb / minimal->peakResidentMb,
            idle->processorPercent, spinning->processorPercent, minimal->processorPercent);
        std::printf("%-9s goals: first frame < 150 ms %s, RSS < 40 MB %s, idle < 0.5 %% %s, spinning < 2 %% %s\n",
                    kind.c_str(), idle->firstFrameMs < 150 ? "met" : "MISSED",
                    std::max(idle->peakResidentMb, spinning->peakResidentMb) < 40 ? "met" : "MISSED",
                    idle->processorPercent < 0.5 ? "met" : "MISSED", spinning->processorPercent < 2 ? "met" : "MISSED");
    }
    return failed ? 1 : 0;
}

}  // namespace
}  // namespace Orv

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "child") == 0) return Orv::runChild(argv[2], argv[3]);
    return Orv::runParent("/proc/self/exe");
}
