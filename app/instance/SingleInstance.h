#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace Orv {

// What the single-instance rule decided for this start.
enum class eInstanceCheck {
    eRunHere,             // this process is the running instance (or cannot take part in the rule)
    eHandedOver,          // the running instance took this start's argument and came to the front
    eOtherDoesNotAnswer,  // another instance holds the rule but neither answered nor ended in time
};

// How long a start waits for a running instance that no longer answers, as one does while it
// closes (its loop has ended while it stops its worker and lets the controller go).
inline constexpr std::chrono::seconds kClosingInstancePatience{10};

// The single-instance rule. The first call in a process finds out whether another instance of the
// application runs (or makes this process the running one). When one runs, this start hands it
// its first argument (an existing file or folder as eOpenFile, else a URI as eOpenText) and asks
// it to bring its main window to the front. When it does not take the message, `waiting` is called
// once and this start waits, up to kClosingInstancePatience, for it to end; it then becomes the
// running instance itself. Mode 1 returns eRunHere, without contacting the running instance, when
// there is no argument. Without an attached application it returns eRunHere.
eInstanceCheck checkSingleInstance(std::string_view appId, int mode, const std::function<void()>& waiting = {});

}  // namespace Orv
