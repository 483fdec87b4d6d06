// The other program of the clipboard tests. It uses the clipboard of the platform layer, as
// another program of ours would, or misbehaves with raw Xlib:
//   own-text FILE          puts the file's bytes up as text, prints "owning", serves until another
//                          program takes the clipboard or its input ends
//   own-files PATH...      the same with a file list
//   read-text              prints the clipboard's text
//   read-files             prints the clipboard's file list, one path a line
//   own-raw BEHAVIOUR      owns with raw Xlib, see RawSelectionOwner.h
//   drag-raw BEHAVIOUR WINDOW X Y   drags onto our window with raw Xlib, see RawDragPeer.h
//   accept-raw X Y         takes drops in a raw Xlib window, see RawDragPeer.h
#include "RawDragPeer.h"
#include "RawSelectionOwner.h"

#include "uia/app/ILoopSource.h"
#include "uia/app/MessageLoop.h"
#include "uia/clipboard/Clipboard.h"
#include "uia/platform/posix/DescriptorWaitable.h"
#include "uia/window/WindowSystem.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Orv::UIA;

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// The end of the input (the test closing its pipe or ending) ends the peer.
class InputEnd : public ILoopSource {
public:
    tLoopWaitable waitable() const override { return descriptorWaitable(STDIN_FILENO); }
    void dispatch(bool readable, Orv::GP::Clock::TimePoint) override {
        char byte;
        if (readable && read(STDIN_FILENO, &byte, 1) <= 0) m_ended = true;
    }
    bool ended() const { return m_ended; }

private:
    bool m_ended = false;
};

int serveUntilTaken(Clipboard& clipboard, bool put) {
    if (!put) return kExitFailure;
    std::puts("owning");
    std::fflush(stdout);
    InputEnd input;
    MessageLoop::current().addSource(&input);
    while (clipboard.ownsClipboard() && !input.ended()) MessageLoop::current().runOnePass();
    MessageLoop::current().removeSource(&input);
    return kExitSuccess;
}

int run(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return kExitFailure;
    const std::string& action = arguments[0];
    if (action == "own-raw" && arguments.size() == 2) return Orv::UIA::Testing::runRawSelectionOwner(arguments[1]);
    if (action == "drag-raw" && arguments.size() == 5) {
        return Orv::UIA::Testing::runRawDragSource(arguments[1], std::stoul(arguments[2]), std::stoi(arguments[3]),
                                                   std::stoi(arguments[4]));
    }
    if (action == "accept-raw" && arguments.size() == 3) {
        return Orv::UIA::Testing::runRawDropTarget(std::stoi(arguments[1]), std::stoi(arguments[2]));
    }
    if (!WindowSystem::start(eWindowSystemKind::eNative)) return kExitFailure;
    Clipboard& clipboard = *Clipboard::current();
    int status = kExitFailure;
    if (action == "own-text" && arguments.size() == 2) {
        std::ifstream file(arguments[1], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        status = serveUntilTaken(clipboard, file.good() || file.eof() ? clipboard.putText(text) : false);
    } else if (action == "own-files") {
        status = serveUntilTaken(clipboard, clipboard.putFileList({arguments.begin() + 1, arguments.end()}));
    } else if (action == "read-text") {
        const std::string text = clipboard.getText();
        std::fwrite(text.data(), 1, text.size(), stdout);
        status = kExitSuccess;
    } else if (action == "read-files") {
        for (const std::string& path : clipboard.getFileList()) std::printf("%s\n", path.c_str());
        status = kExitSuccess;
    }
    std::fflush(stdout);
    WindowSystem::stop();
    return status;
}

}  // namespace

int main(int argc, char** argv) { return run({argv + 1, argv + argc}); }
