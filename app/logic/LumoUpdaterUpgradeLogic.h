#pragma once

#include "app/logic/UpdateResult.h"
#include "gp/thread/WorkerThread.h"
#include "keel2/ControllerMatch.h"
#include "keel2/DFUDevice.h"
#include "keel2/USBDeviceFilter.h"
#include "keel2/USBDeviceInfo.h"
#include "keel2/USBDeviceOSHandle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Orv {

// The update workflow's hands on the hardware: it owns the program's one DFUDevice and the worker
// thread that downloads the firmware. Every operation but runUpdate runs on the UI thread.
//
// Shut-down never leaves the worker behind: destroying the logic asks a running worker to stop,
// which it does at the next block boundary of the download, and waits for it.
class LumoUpdaterUpgradeLogic {
public:
    // A controller that a scan found and that answered the DFU info request.
    struct tFoundController {
        std::wstring path;
        Keel2::USBDeviceInfo info;
        // Filled by surveyControllers only: its installed revision is older than the one this
        // program carries for its model, or it waits in update mode.
        bool needsUpdate = false;
    };

    // The controller is looked for and updated on the context's bus, with its clock.
    explicit LumoUpdaterUpgradeLogic(Keel2::UsbContext context = {});
    ~LumoUpdaterUpgradeLogic();
    LumoUpdaterUpgradeLogic(const LumoUpdaterUpgradeLogic&) = delete;
    LumoUpdaterUpgradeLogic& operator=(const LumoUpdaterUpgradeLogic&) = delete;

    // Scans for the controller in run-time mode, then in DFU mode, and opens the device on it.
    bool findDevice();
    void onDeviceFound(const Keel2::USBDeviceOSHandle& handle, const Keel2::USBDeviceFilter& filter);
    void readFirmwareInfo(Keel2::USBDeviceInfo& info, std::string& installed, std::string& newest,
                          bool& updateAvailable);
    bool enterUpdateMode();
    bool reenterUpdateMode();
    // Whether the last enterUpdateMode or reenterUpdateMode failed because this program has no
    // firmware for the controller's model; the controller is then in run-time mode.
    bool noImageForController() const { return m_noImage; }
    bool startUpdate(UpdateResult& result);
    void runUpdate(UpdateResult& result);
    bool isUpdateRunning();
    // Whether the worker of the last startUpdate has ended, written result or not. Never waits,
    // so a front end may ask on every tick; false before any update.
    bool hasWorkerEnded() const { return m_worker.hasEnded(); }
    void stopUpdate();
    void onWindowCreated(void* window);

    // With several controllers plugged in, findDevice opens the first one found unless a serial
    // number is chosen; then it opens only that one. Once a controller has been switched into
    // update mode, findDevice looks for that one: by its serial number, or by its port when it
    // reports none or another one (choosing a controller again ends that).
    void chooseSerialNumber(std::optional<std::string> serial);
    // Only `controller` of those a scan found (`pluggedIn`): by its serial number, or by its
    // port when it reports none. When another one plugged in reports the same serial number, the
    // port alone tells them apart, before the update and after it.
    void chooseController(const tFoundController& controller, const std::vector<tFoundController>& pluggedIn);
    // Every controller plugged in, in run-time or DFU mode, without opening the device.
    std::vector<tFoundController> scanControllers();
    // The same, with whether each one needs an update (its model is asked for as well).
    std::vector<tFoundController> surveyControllers();

    // Bytes of the image handed to the controller so far, and the image's size (0 until the
    // worker has chosen it). Readable on any thread.
    uint32_t bytesDownloaded() const { return m_device.bytesDownloaded(); }
    uint32_t imageSize() const { return m_imageSize.load(std::memory_order_relaxed); }
    // The same as a share of the image in whole percent, 0 until the image is chosen.
    int32_t downloadedPercent() const;
    // Whether the controller has accepted every block of the image: from then on the update
    // finishes on the controller's side, and stopping the worker could only do harm.
    bool wholeImageAccepted() const { return imageSize() > 0 && bytesDownloaded() == imageSize(); }

    Keel2::DFUDevice& device() { return m_device; }

private:
    std::optional<Keel2::USBDeviceInfo> probe(const std::wstring& path) const;
    // Every controller plugged in, each probed with `examine` while it is open.
    std::vector<tFoundController> scan(const std::function<void(Keel2::DFUDevice&, tFoundController&)>& examine);
    // The open controller is the one an update goes to: findDevice looks for it from now on.
    void rememberUpdatedController();
    // After a reset: until the controller with this serial number is back in run-time mode, at
    // most the pause the worker gives a rebooting controller.
    void waitUntilBackInRuntimeMode(const std::string& serial) const;
    // In update mode: whether there is an image for the controller's variant; when not, the
    // controller is reset to run-time mode and released.
    bool hasImageInDfuMode();

    const Keel2::UsbContext m_context;
    Keel2::DFUDevice m_device;
    std::optional<Keel2::ControllerMatch> m_chosen;
    bool m_byPortOnly = false;                        // the chosen controller's serial number is not its own alone
    std::optional<Keel2::ControllerMatch> m_updated;  // the controller switched into update mode
    std::vector<Keel2::ControllerMatch::tCandidate> m_found;  // by the scan under way
    std::atomic<uint32_t> m_imageSize{0};
    bool m_noImage = false;
    // Last: destroyed first, so a running worker stops and is joined while the device it uses lives.
    GP::WorkerThread m_worker;
};

}  // namespace Orv
