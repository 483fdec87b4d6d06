#include "uia/platform/x11/X11IncrSender.h"

#include "uia/app/MessageLoop.h"

#include <algorithm>
#include <cstdint>

namespace Orv::UIA::DETAIL {

namespace {

constexpr int kByteItems = 8;
constexpr int kLongItems = 32;
// A chunk stays well below what a request may carry, and the request's own header fits beside it.
constexpr size_t kLargestChunk = 256 * 1024;
constexpr size_t kRequestHeaderAllowance = 1024;
constexpr size_t kRequestUnit = 4;

size_t chunkSizeFor(Display* display) {
    long maxUnits = XExtendedMaxRequestSize(display);
    if (maxUnits == 0) maxUnits = XMaxRequestSize(display);
    const size_t maxBytes = static_cast<size_t>(maxUnits) * kRequestUnit;
    return std::min(kLargestChunk, maxBytes - kRequestHeaderAllowance);
}

}  // namespace

X11IncrSender::X11IncrSender(X11Connection& connection, const X11ClipboardAtoms& atoms)
    : m_connection(connection), m_atoms(atoms), m_chunkSize(chunkSizeFor(connection.display())) {
    MessageLoop::current().addSource(this);
}

X11IncrSender::~X11IncrSender() {
    MessageLoop::current().removeSource(this);
    while (!m_transfers.empty()) finish(m_transfers.begin());
}

bool X11IncrSender::start(::Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> bytes) {
    if (m_transfers.size() >= kMaxTransfers) return false;
    Display* display = m_connection.display();
    // The requestor's property changes come to us from now on, before it can see the INCR value.
    if (!sendsTo(requestor)) {
        const std::optional<long> added = m_connection.addEventBits(requestor, PropertyChangeMask);
        if (!added) return false;
        m_addedEventBits[requestor] = *added;
    }
    // The INCR value is a lower bound of the size, which a 32-bit item holds whenever it can.
    const long size = static_cast<long>(std::min<size_t>(bytes->size(), UINT32_MAX));
    XChangeProperty(display, requestor, property, m_atoms.incr, kLongItems, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    m_transfers.push_back(
        {requestor, property, type, std::move(bytes), 0, false, GP::Clock::now() + kRequestorTimeout});
    return true;
}

void X11IncrSender::cancel(::Window requestor, Atom property) {
    auto found = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const tTransfer& transfer) {
        return transfer.requestor == requestor && transfer.property == property;
    });
    if (found != m_transfers.end()) finish(found);
}

bool X11IncrSender::handlePropertyNotify(const XPropertyEvent& event) {
    auto found = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const tTransfer& transfer) {
        return transfer.requestor == event.window && transfer.property == event.atom;
    });
    // Other properties of a requestor's window are not the transfer's: the window may be the root
    // or one of ours, whose own changes must still reach the rest of the program.
    if (found == m_transfers.end()) return false;
    if (event.state != PropertyDelete) return true;
    if (found->ended) {
        finish(found);
        return true;
    }
    tTransfer& transfer = *found;
    const size_t length = std::min(m_chunkSize, transfer.bytes->size() - transfer.sent);
    const bool written = m_connection.withoutErrors([&] {
        XChangeProperty(event.display, transfer.requestor, transfer.property, transfer.type, kByteItems,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(transfer.bytes->data() + transfer.sent),
                        static_cast<int>(length));
    });
    if (!written) {
        finish(found);
        return true;
    }
    transfer.sent += length;
    // The empty chunk has gone out: the transfer ends when the requestor has taken it.
    transfer.ended = length == 0;
    transfer.deadline = GP::Clock::now() + kRequestorTimeout;
    return true;
}

std::optional<GP::Clock::TimePoint> X11IncrSender::nextDeadline() const {
    if (m_transfers.empty()) return std::nullopt;
    return std::min_element(m_transfers.begin(), m_transfers.end(),
                            [](const tTransfer& a, const tTransfer& b) { return a.deadline < b.deadline; })
        ->deadline;
}

void X11IncrSender::dispatch(bool, GP::Clock::TimePoint now) {
    for (auto transfer = m_transfers.begin(); transfer != m_transfers.end();) {
        auto next = std::next(transfer);
        if (transfer->deadline <= now) finish(transfer);
        transfer = next;
    }
}

void X11IncrSender::finish(std::list<tTransfer>::iterator transfer) {
    const ::Window requestor = transfer->requestor;
    m_transfers.erase(transfer);
    // Our interest in the window ends with its last transfer; the window may be gone already.
    if (sendsTo(requestor)) return;
    auto added = m_addedEventBits.find(requestor);
    if (added == m_addedEventBits.end()) return;
    m_connection.removeEventBits(requestor, added->second);
    m_addedEventBits.erase(added);
}

bool X11IncrSender::sendsTo(::Window requestor) const {
    return std::any_of(m_transfers.begin(), m_transfers.end(),
                       [requestor](const tTransfer& transfer) { return transfer.requestor == requestor; });
}

}  // namespace Orv::UIA::DETAIL
