#include "app/logic/LumoUpdaterUpgradeLogic.h"

#include "app/firmware/FirmwareImages.h"
#include "app/logic/RevisionText.h"
#include "gp/time/Clock.h"
#include "keel2/ControllerMatch.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/DeviceReturnWait.h"
#include "keel2/ProductIds.h"
#include "keel2/USBDeviceFactory.h"

#include <algorithm>
#include <chrono>

namespace Orv {

namespace {

using namespace std::chrono_literals;

constexpr auto kPauseAfterRelease = 5s;
constexpr auto kWorkerWait = 500ms;
// What readVariantCode answers when the controller did not tell its variant.
constexpr uint32_t kVariantUnread = 0;

// The wait of isUpdateRunning and stopUpdate on the context's clock, in real time.
std::chrono::nanoseconds workerWait(const Keel2::IClock& clock) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clock.toRealDuration(kWorkerWait));
}

}  // namespace

LumoUpdaterUpgradeLogic::LumoUpdaterUpgradeLogic(Keel2::UsbContext context)
    : m_context(std::move(context)), m_device(m_context) {}

// The worker uses the device that is destroyed with the logic: m_worker, destroyed first, stops it
// and waits for it. It stops at the next block boundary, within a few seconds at most.
LumoUpdaterUpgradeLogic::~LumoUpdaterUpgradeLogic() = default;

// ---- Finding the controller

bool LumoUpdaterUpgradeLogic::findDevice() {
    Keel2::USBDeviceFactory factory(m_context);
    factory.setCallbacks([this](const Keel2::USBDeviceOSHandle& handle,
                                const Keel2::USBDeviceFilter& filter) { onDeviceFound(handle, filter); },
                         nullptr);
    // With several controllers the one updated last (by serial number, else by port), or the
    // chosen one, or else the first one found is opened; never a second one over the first.
    const Keel2::ControllerMatch wanted = m_updated ? *m_updated : m_chosen.value_or(Keel2::ControllerMatch("", ""));
    Keel2::USBDeviceFilter filter = Keel2::kArdenQDfuFilter;
    bool opened = false;
    for (int scan = 0; scan < 2 && !opened; ++scan) {
        m_found.clear();
        factory.scan(filter, false);
        if (auto chosen = wanted.choose(m_found)) opened = m_device.openIfDfuCapable(chosen->path);
        // Then the DFU-mode product id: the run-time id's low four bits are 0.
        filter.productId = Keel2::dfuModeProductIdOf(filter.productId);
    }
    factory.stop();
    return m_device.isOpen();
}

void LumoUpdaterUpgradeLogic::onDeviceFound(const Keel2::USBDeviceOSHandle& handle, const Keel2::USBDeviceFilter&) {
    // A probe keeps the device untouched when the found interface does not answer the DFU info
    // request, and tells which controller this is.
    if (auto probed = probe(handle.path)) m_found.push_back({handle.path, probed->serialNumber});
}

std::optional<Keel2::USBDeviceInfo> LumoUpdaterUpgradeLogic::probe(const std::wstring& path) const {
    Keel2::DFUDevice probe(m_context);
    if (!probe.openIfDfuCapable(path)) return std::nullopt;
    return probe.info();
}

std::vector<LumoUpdaterUpgradeLogic::tFoundController> LumoUpdaterUpgradeLogic::scan(
    const std::function<void(Keel2::DFUDevice&, tFoundController&)>& examine) {
    std::vector<tFoundController> found;
    Keel2::USBDeviceFactory factory(m_context);
    factory.setCallbacks(
        [this, &found, &examine](const Keel2::USBDeviceOSHandle& handle, const Keel2::USBDeviceFilter&) {
            Keel2::DFUDevice probe(m_context);
            if (!probe.openIfDfuCapable(handle.path)) return;
            tFoundController controller{handle.path, probe.info()};
            if (examine) examine(probe, controller);
            found.push_back(std::move(controller));
        },
        nullptr);
    Keel2::USBDeviceFilter filter = Keel2::kArdenQDfuFilter;
    factory.scan(filter, false);
    filter.productId = Keel2::dfuModeProductIdOf(filter.productId);
    factory.scan(filter, false);
    return found;
}

std::vector<LumoUpdaterUpgradeLogic::tFoundController> LumoUpdaterUpgradeLogic::scanControllers() { return scan({}); }

std::vector<LumoUpdaterUpgradeLogic::tFoundController> LumoUpdaterUpgradeLogic::surveyControllers() {
    return scan([](Keel2::DFUDevice& probe, tFoundController& controller) {
        controller.needsUpdate = probe.mode() == Keel2::DFUDevice::kModeDfu ||
                                 controller.info.revision < newestRevisionFor(probe.readVariantCode());
    });
}

void LumoUpdaterUpgradeLogic::chooseSerialNumber(std::optional<std::string> serial) {
    m_chosen.reset();
    if (serial) m_chosen.emplace(std::move(*serial), "");
    m_byPortOnly = false;
    m_updated.reset();
}

void LumoUpdaterUpgradeLogic::chooseController(const tFoundController& controller,
                                               const std::vector<tFoundController>& pluggedIn) {
    const std::string& serial = controller.info.serialNumber;
    m_byPortOnly = std::count_if(pluggedIn.begin(), pluggedIn.end(),
                                 [&](const tFoundController& other) { return other.info.serialNumber == serial; }) > 1;
    m_chosen.emplace(m_byPortOnly ? std::string() : serial, Keel2::DeviceIdentity::locationOf(controller.path));
    m_updated.reset();
}

void LumoUpdaterUpgradeLogic::readFirmwareInfo(Keel2::USBDeviceInfo& info, std::string& installed, std::string& newest,
                                               bool& updateAvailable) {
    if (!m_device.isOpen()) {
        info.revision = 0;
        updateAvailable = false;
        newest = RevisionText::format(newestRevisionFor(0));
        return;
    }
    info = m_device.info();
    installed = RevisionText::format(info.revision);
    uint16_t newestRevision = newestRevisionFor(m_device.readVariantCode());
    newest = RevisionText::format(newestRevision);
    updateAvailable = info.revision < newestRevision;
}

int32_t LumoUpdaterUpgradeLogic::downloadedPercent() const {
    constexpr uint64_t kWhole = 100;
    const uint64_t size = imageSize();
    if (size == 0) return 0;
    return static_cast<int32_t>(std::min<uint64_t>(bytesDownloaded(), size) * kWhole / size);
}

// ---- Update mode

void LumoUpdaterUpgradeLogic::rememberUpdatedController() {
    // The serial number it reports now, which in run-time mode is its own; a DFU-mode one that
    // reports none keeps the one known before.
    std::string serial = m_device.info().serialNumber;
    if (serial.empty() && m_updated && m_updated->location() == m_device.location()) {
        serial = m_updated->serialNumber();
    }
    // A serial number another controller plugged in reports too would find that one as well.
    if (m_byPortOnly) serial.clear();
    m_updated.emplace(std::move(serial), m_device.location());
}

bool LumoUpdaterUpgradeLogic::enterUpdateMode() {
    m_noImage = false;
    if (!m_device.isOpen()) return false;
    rememberUpdatedController();
    if (m_device.mode() == Keel2::DFUDevice::kModeDfu) return hasImageInDfuMode();
    // A controller whose model this program has no firmware for is never switched; a variant
    // that cannot be read in run-time mode is read again in update mode.
    const uint32_t variant = m_device.readVariantCode();
    if (variant != kVariantUnread && !firmwareImageFor(variant)) {
        m_noImage = true;
        return false;
    }
    if (!(m_device.detach() && m_device.reconnectInDfuMode() && m_device.wTransferSize() != 0)) return false;
    return variant != kVariantUnread || hasImageInDfuMode();
}

bool LumoUpdaterUpgradeLogic::reenterUpdateMode() {
    m_noImage = false;
    if (m_device.isOpen() && m_device.mode() == Keel2::DFUDevice::kModeDfu) return hasImageInDfuMode();
    // The user restarted the controller by hand: no detach, the kept identity finds it again.
    return m_device.reconnectInDfuMode() && m_device.wTransferSize() != 0 && hasImageInDfuMode();
}

bool LumoUpdaterUpgradeLogic::hasImageInDfuMode() {
    if (firmwareImageFor(m_device.readVariantCode())) return true;
    // Nothing to write: the controller goes back to run-time mode rather than stay in update
    // mode, where it does nothing for its user.
    m_noImage = true;
    const std::string serial = m_device.info().serialNumber;
    // A reset that fails leaves the controller to the wait below, which is bounded.
    (void)m_device.reset();
    m_device.close();
    waitUntilBackInRuntimeMode(serial);
    return false;
}

// ---- The worker

bool LumoUpdaterUpgradeLogic::startUpdate(UpdateResult& result) {
    if (!m_device.isOpen() || m_device.mode() != Keel2::DFUDevice::kModeDfu) {
        result = UpdateResultCode::kNotInDfuMode;
        return false;
    }
    rememberUpdatedController();
    // Two workers must never share the device: a previous one is joined, or the start refused.
    if (!m_worker.waitForEnd(std::chrono::nanoseconds::zero())) {
        result = UpdateResultCode::kWorkerStillRunning;
        return false;
    }
    result = UpdateResultCode::kRunning;
    m_imageSize = 0;
    // The worker holds its own share of the result: the front end may go before it ends.
    if (!m_worker.start([this, shared = result]() mutable { runUpdate(shared); })) {
        result = UpdateResultCode::kWorkerNotStarted;
        return false;
    }
    return true;
}

void LumoUpdaterUpgradeLogic::runUpdate(UpdateResult& result) {
    int32_t outcome = UpdateResultCode::kNotInDfuMode;
    if (m_device.isOpen() && m_device.mode() == Keel2::DFUDevice::kModeDfu) {
        auto image = firmwareImageFor(m_device.readVariantCode());
        if (!image) {
            // No image fits this controller: nothing is downloaded, and the front end learns it
            // from a result of its own instead of waiting for ever. The abort only tidies up.
            (void)m_device.abort();
            m_device.close();
            result = UpdateResultCode::kNoImageForVariant;
            return;
        }
        m_imageSize = image->size;
        outcome = UpdateResultCode::kDone;
        Keel2::DfuStatus status;
        if (!m_device.download(image->data, image->size, status)) {
            // The download has failed already; the abort leaves the controller in dfuIDLE when
            // it still answers.
            (void)m_device.abort();
            outcome = UpdateResultCode::kDownloadFailed;
        }
        // A controller that is not manifestation tolerant is back in run-time mode already.
        const bool backInRuntimeMode = m_device.isOpen() && m_device.mode() == Keel2::DFUDevice::kModeRuntime;
        // Whether the controller is back shows below, however the reset went.
        (void)m_device.reset();
        m_device.close();
        // The controller reboots meanwhile: the result waits until it is back. This wait is
        // where a stop request ends the worker, without a result.
        if (!backInRuntimeMode) waitUntilBackInRuntimeMode(m_device.info().serialNumber);
    }
    result = outcome;
}

void LumoUpdaterUpgradeLogic::waitUntilBackInRuntimeMode(const std::string& serial) const {
    bool back = false;
    Keel2::DeviceReturnWait wait(Keel2::kArdenQDfuFilter, kPauseAfterRelease, m_context);
    while (!back && wait.next()) {
        wait.scanSettled([&](const Keel2::USBDeviceOSHandle& handle, const Keel2::USBDeviceFilter& filter) {
            auto identity = Keel2::DeviceIdentity::readIdentity(handle.path, filter.kind, true, m_context);
            back = back || (identity && identity->serialNumber == serial);
        });
    }
}

bool LumoUpdaterUpgradeLogic::isUpdateRunning() { return !m_worker.waitForEnd(workerWait(*m_context.clock)); }

void LumoUpdaterUpgradeLogic::stopUpdate() {
    if (!m_worker.waitForEnd(workerWait(*m_context.clock))) m_worker.requestStop();
}

// The logic keeps no window: the slot exists for front ends that hand their main window over.
void LumoUpdaterUpgradeLogic::onWindowCreated(void*) {}

}  // namespace Orv
