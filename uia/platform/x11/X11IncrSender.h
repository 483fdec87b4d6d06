#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"

#include <chrono>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace Orv::UIA::DETAIL {

// Sends answers too large for one request in INCR chunks: each time the requestor deletes the
// property, the next chunk goes into it, and an empty one ends the transfer. A requestor that
// stops taking chunks (or whose window is gone) is dropped after a time-out, which the loop
// watches.
class X11IncrSender : public ILoopSource {
public:
    // How long a requestor may take to ask for the next chunk.
    static constexpr std::chrono::milliseconds kRequestorTimeout{5000};
    // Each transfer holds its own copy of the answer; requestors that ask for more at once are
    // refused, so that a flood of requests cannot fill the memory.
    static constexpr size_t kMaxTransfers = 8;

    X11IncrSender(X11Connection& connection, const X11ClipboardAtoms& atoms);
    ~X11IncrSender() override;
    X11IncrSender(const X11IncrSender&) = delete;
    X11IncrSender& operator=(const X11IncrSender&) = delete;

    // The largest answer that goes in one request; anything larger goes in chunks of this size.
    size_t chunkSize() const { return m_chunkSize; }

    // Starts a transfer: the INCR property on the requestor's window, the chunks to follow. Call
    // with X errors trapped; the caller drops the transfer (cancel) when an error came. False,
    // with nothing sent, when kMaxTransfers are running or the requestor's window is gone.
    bool start(::Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> bytes);
    void cancel(::Window requestor, Atom property);

    // Sends the next chunk when the event is a requestor deleting its property; true when the
    // event was about the property of a transfer.
    bool handlePropertyNotify(const XPropertyEvent& event);

    // ILoopSource: drops transfers whose requestor went silent.
    std::optional<GP::Clock::TimePoint> nextDeadline() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    struct tTransfer {
        ::Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const std::string> bytes;
        size_t sent = 0;
        bool ended = false;
        GP::Clock::TimePoint deadline;
    };

    void finish(std::list<tTransfer>::iterator transfer);
    bool sendsTo(::Window requestor) const;

    X11Connection& m_connection;
    const X11ClipboardAtoms& m_atoms;
    size_t m_chunkSize;
    std::list<tTransfer> m_transfers;
    // Per requestor window, the event bits the transfers to it added to what we ask of it. The
    // window may be one of ours or the root, where we ask for more: only these go with the last
    // transfer.
    std::map<::Window, long> m_addedEventBits;
};

}  // namespace Orv::UIA::DETAIL
