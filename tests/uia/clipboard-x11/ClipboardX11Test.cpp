// GoogleTest comes before Xlib, which defines macros such as None.
#include <gtest/gtest.h>

#include "PeerProcess.h"

#include "uia/clipboard/ClipBoardFormatHandle.h"
#include "uia/clipboard/Clipboard.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/platform/x11/X11IncrSender.h"
#include "uia/platform/x11/X11SelectionReader.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {
namespace {

using DETAIL::X11SelectionReader;

constexpr int kExitSuccess = 0;
// Larger than any request the server takes at once, so both directions go by INCR.
constexpr size_t kLargeTextSize = 6 * 1024 * 1024;
constexpr int kRawRequestRounds = 500;
constexpr int kRawRequestPollMs = 10;
// What a read that ends at its time-out may take beyond it.
constexpr std::chrono::milliseconds kTimeoutSlack{1000};

std::string largeText() {
    const std::string pattern = "Arden Q32 firmware, Grüße, 日本語 ";
    std::string text;
    while (text.size() < kLargeTextSize) text += pattern;
    return text;
}

struct tTextCase {
    const char* name;
    std::string text;
};

const std::vector<tTextCase>& textCases() {
    static const std::vector<tTextCase> cases = {
        {"ascii", "Update the controller"},
        {"beyond Latin-1", "Grüße, 日本語, 🎛"},
        {"large, by INCR", largeText()},
    };
    return cases;
}

const std::vector<std::string> kPaths = {"/tmp/firmware image.bin", "/home/user/Grüße/日本.txt"};

std::string writeTemporaryFile(const std::string& bytes) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/clipboard-XXXXXX";
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) return {};
    close(descriptor);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class ClipboardX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eNative)) << "no X display";
        m_clipboard = Clipboard::current();
        ASSERT_NE(m_clipboard, nullptr);
    }
    void TearDown() override {
        if (m_other != nullptr) XCloseDisplay(m_other);
        WindowSystem::stop();
        for (const std::string& path : m_files) std::remove(path.c_str());
    }

    std::string temporaryFile(const std::string& bytes) {
        m_files.push_back(writeTemporaryFile(bytes));
        return m_files.back();
    }

    // A second connection, as another program's: it asks our clipboard for a target with raw
    // Xlib while this program's events are handled. The answer's type name, or null when refused.
    // A kept requestor window lives on with the connection, taking no more INCR chunks.
    std::optional<std::string> requestTarget(const std::string& target, std::string& bytes,
                                             bool keepRequestor = false) {
        if (m_other == nullptr) m_other = XOpenDisplay(nullptr);
        Display* other = m_other;
        const ::Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
        const Atom property = XInternAtom(other, "RAW_REQUEST", False);
        XConvertSelection(other, XInternAtom(other, "CLIPBOARD", False), XInternAtom(other, target.c_str(), False),
                          property, window, CurrentTime);
        XSync(other, False);
        DETAIL::X11WindowSystem* ours = DETAIL::X11WindowSystem::current();
        XEvent event{};
        bool answered = false;
        for (int round = 0; round < kRawRequestRounds && !answered; ++round) {
            pollfd connection{ConnectionNumber(ours->display()), POLLIN, 0};
            poll(&connection, 1, kRawRequestPollMs);
            ours->processEvents();
            XSync(other, False);
            answered = XCheckTypedWindowEvent(other, window, SelectionNotify, &event) == True;
        }
        std::optional<std::string> typeName;
        if (answered && event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(other, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &items,
                               &remaining, &data);
            const size_t itemSize = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
            bytes.assign(reinterpret_cast<const char*>(data), items * itemSize);
            if (data != nullptr) XFree(data);
            char* name = XGetAtomName(other, type);
            typeName = name;
            XFree(name);
        }
        if (!keepRequestor) XDestroyWindow(other, window);
        return typeName;
    }

    // Another program asks for our clipboard's text naming `requestor` as its window, whichever
    // window that is, and takes the INCR chunks as a requestor does, deleting each; `meanwhile`
    // runs once the transfer has begun. True when the transfer ran to its empty chunk and our
    // side has seen that chunk taken.
    bool takeIncrTransfer(::Window requestor, const std::function<void()>& meanwhile) {
        if (m_other == nullptr) m_other = XOpenDisplay(nullptr);
        const Atom property = XInternAtom(m_other, "RAW_REQUEST", False);
        XConvertSelection(m_other, XInternAtom(m_other, "CLIPBOARD", False), XInternAtom(m_other, "UTF8_STRING", False),
                          property, requestor, CurrentTime);
        XSync(m_other, False);
        DETAIL::X11WindowSystem* ours = DETAIL::X11WindowSystem::current();
        bool begun = false;
        for (int round = 0; round < kRawRequestRounds; ++round) {
            pollfd connection{ConnectionNumber(ours->display()), POLLIN, 0};
            poll(&connection, 1, kRawRequestPollMs);
            ours->processEvents();
            Atom type = None;
            int format = 0;
            unsigned long items = 0, remaining = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(m_other, requestor, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                               &items, &remaining, &data);
            if (data != nullptr) XFree(data);
            if (type == None) continue;
            if (!begun) {
                // The INCR announcement, now taken: the chunks follow.
                begun = true;
                meanwhile();
            } else if (items == 0) {
                XSync(m_other, False);
                XSync(ours->display(), False);
                ours->processEvents();
                return true;
            }
        }
        return false;
    }

    // The events this program asks of a window.
    static long ourEventMask(::Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(DETAIL::X11WindowSystem::current()->display(), window, &attributes);
        return attributes.your_event_mask;
    }

    std::vector<std::string> targetNames(const std::string& bytes) {
        std::vector<std::string> names;
        for (size_t offset = 0; offset + sizeof(long) <= bytes.size(); offset += sizeof(long)) {
            long atom = 0;
            bytes.copy(reinterpret_cast<char*>(&atom), sizeof atom, offset);
            char* name = XGetAtomName(m_other, static_cast<Atom>(atom));
            names.emplace_back(name);
            XFree(name);
        }
        return names;
    }

    Clipboard* m_clipboard = nullptr;
    Display* m_other = nullptr;
    std::vector<std::string> m_files;
};

TEST_F(ClipboardX11Test, TextPastedFromAnotherProgram) {
    for (const tTextCase& textCase : textCases()) {
        SCOPED_TRACE(textCase.name);
        PeerProcess peer({"own-text", temporaryFile(textCase.text)});
        ASSERT_TRUE(peer.waitUntilOwning());
        EXPECT_FALSE(m_clipboard->ownsClipboard());
        EXPECT_EQ(m_clipboard->getText(), textCase.text);
    }
}

TEST_F(ClipboardX11Test, TextCopiedToAnotherProgram) {
    for (const tTextCase& textCase : textCases()) {
        SCOPED_TRACE(textCase.name);
        ASSERT_TRUE(m_clipboard->putText(textCase.text));
        EXPECT_TRUE(m_clipboard->ownsClipboard());
        PeerProcess peer({"read-text"});
        int status = -1;
        EXPECT_EQ(peer.waitForExit(status), textCase.text);
        EXPECT_EQ(status, kExitSuccess);
    }
}

TEST_F(ClipboardX11Test, FileListsBetweenPrograms) {
    std::vector<std::string> arguments = {"own-files"};
    arguments.insert(arguments.end(), kPaths.begin(), kPaths.end());
    PeerProcess owner(arguments);
    ASSERT_TRUE(owner.waitUntilOwning());
    EXPECT_EQ(m_clipboard->getFileList(), kPaths);
    EXPECT_EQ(m_clipboard->getText(), "") << "a file list offers no text";

    ASSERT_TRUE(m_clipboard->putFileList(kPaths));
    PeerProcess reader({"read-files"});
    int status = -1;
    EXPECT_EQ(reader.waitForExit(status), kPaths[0] + "\n" + kPaths[1] + "\n");
    EXPECT_EQ(status, kExitSuccess);
}

TEST_F(ClipboardX11Test, TakenByAnotherProgramOurDataIsDropped) {
    ASSERT_TRUE(m_clipboard->putText("ours"));
    PeerProcess peer({"own-text", temporaryFile("theirs")});
    ASSERT_TRUE(peer.waitUntilOwning());
    EXPECT_FALSE(m_clipboard->ownsClipboard());
    EXPECT_EQ(m_clipboard->getText(), "theirs");
}

TEST_F(ClipboardX11Test, FileListThatCannotTravelLeavesTheClipboardAlone) {
    ASSERT_TRUE(m_clipboard->putText("kept"));
    EXPECT_FALSE(m_clipboard->putFileList({"/tmp/whole", "relative/path"}));
    EXPECT_FALSE(m_clipboard->putFileList({std::string("/tmp/zero\0byte", 14)}));
    EXPECT_FALSE(m_clipboard->putFileList({"/tmp/not-utf8-\xff"}));
    EXPECT_TRUE(m_clipboard->ownsClipboard());
    EXPECT_EQ(m_clipboard->getText(), "kept");
}

// With the server grabbed by another connection, any request of ours would wait for ever: our own
// data must come without one.
TEST_F(ClipboardX11Test, OwnDataReadBackWithoutTheServer) {
    ASSERT_TRUE(m_clipboard->putText("mine"));
    m_other = XOpenDisplay(nullptr);
    ASSERT_NE(m_other, nullptr);
    XGrabServer(m_other);
    XSync(m_other, False);
    EXPECT_TRUE(m_clipboard->ownsClipboard());
    EXPECT_EQ(m_clipboard->getText(), "mine");
    EXPECT_TRUE(m_clipboard->getFileList().empty());
    XUngrabServer(m_other);
    XSync(m_other, False);
}

// Each misbehaving owner ends the read empty. A bad answer is refused as it comes and a dead
// owner is seen by its window's end, both well before a time-out; the silent owner takes the
// answer's time-out, and owners that never let a transfer end take the bound of the whole read.
TEST_F(ClipboardX11Test, MisbehavingOwnerGivesEmptyText) {
    struct tOwnerCase {
        const char* behaviour;
        std::chrono::milliseconds bound;
    };
    const std::vector<tOwnerCase> cases = {
        {"wrong-type", X11SelectionReader::kAnswerTimeout},
        {"wrong-format", X11SelectionReader::kAnswerTimeout},
        {"die-in-incr", X11SelectionReader::kChunkTimeout},
        {"incr-wrong-chunk", X11SelectionReader::kChunkTimeout},
        {"silent", X11SelectionReader::kAnswerTimeout + kTimeoutSlack},
        {"incr-trickle", X11SelectionReader::kReadTimeout + kTimeoutSlack},
        {"incr-flicker", X11SelectionReader::kReadTimeout + kTimeoutSlack},
    };
    for (const tOwnerCase& ownerCase : cases) {
        SCOPED_TRACE(ownerCase.behaviour);
        PeerProcess peer({"own-raw", ownerCase.behaviour});
        ASSERT_TRUE(peer.waitUntilOwning());
        const auto start = std::chrono::steady_clock::now();
        const std::string text = m_clipboard->getText();
        EXPECT_TRUE(text.empty()) << text.size() << " bytes read";
        EXPECT_LT(std::chrono::steady_clock::now() - start, ownerCase.bound);
    }
}

// Every INCR transfer holds a copy of the answer: requestors beyond the limit are refused until
// the running transfers end.
TEST_F(ClipboardX11Test, RequestorsBeyondTheTransferLimitAreRefused) {
    ASSERT_TRUE(m_clipboard->putText(largeText()));
    std::string bytes;
    for (size_t transfer = 0; transfer < DETAIL::X11IncrSender::kMaxTransfers; ++transfer) {
        EXPECT_EQ(requestTarget("UTF8_STRING", bytes, true), "INCR");
    }
    EXPECT_EQ(requestTarget("UTF8_STRING", bytes, true), std::nullopt);
}

// Another program may name any window as the requestor, the root or one of ours among them. The
// INCR transfer adds property changes to what this program asks of the window and takes away only
// what it added, so the window system keeps its own events.
TEST_F(ClipboardX11Test, TransfersToTheRootOrOurOwnWindowKeepOurEventSelection) {
    DETAIL::X11WindowSystem* ours = DETAIL::X11WindowSystem::current();
    Display* display = ours->display();
    const ::Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, own, StructureNotifyMask | KeyPressMask);
    struct tRequestorCase {
        const char* name;
        ::Window requestor;
    };
    const tRequestorCase cases[] = {{"the root window", DefaultRootWindow(display)}, {"a window of ours", own}};
    ASSERT_TRUE(m_clipboard->putText(largeText()));
    for (const tRequestorCase& requestorCase : cases) {
        SCOPED_TRACE(requestorCase.name);
        const long before = ourEventMask(requestorCase.requestor);
        long during = 0;
        EXPECT_TRUE(takeIncrTransfer(requestorCase.requestor, [&] { during = ourEventMask(requestorCase.requestor); }));
        EXPECT_EQ(during, before | PropertyChangeMask);
        EXPECT_EQ(ourEventMask(requestorCase.requestor), before);
    }
    XDestroyWindow(display, own);
}

// While a transfer names the root window, the root's own property changes (here the work area a
// window manager announces) still reach the window system.
TEST_F(ClipboardX11Test, TheRootsOwnChangesArriveDuringATransferToIt) {
    const GP::Rect announced = GP::Rect::fromSize(10, 20, 300, 200);
    ASSERT_TRUE(m_clipboard->putText(largeText()));
    const ::Window root = DefaultRootWindow(DETAIL::X11WindowSystem::current()->display());
    EXPECT_TRUE(takeIncrTransfer(root, [&] {
        const long area[] = {announced.left, announced.top, announced.width(), announced.height()};
        XChangeProperty(m_other, root, XInternAtom(m_other, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(area), 4);
        XSync(m_other, False);
    }));
    EXPECT_EQ(WindowSystem::current()->screens().primary().workArea, announced);
    XDeleteProperty(m_other, root, XInternAtom(m_other, "_NET_WORKAREA", False));
    XSync(m_other, False);
    XSync(DETAIL::X11WindowSystem::current()->display(), False);
    DETAIL::X11WindowSystem::current()->processEvents();
}

// Owners that have text only in Latin-1 are read through TEXT or STRING.
TEST_F(ClipboardX11Test, Latin1TextFromOlderPrograms) {
    for (const char* behaviour : {"string-only", "text-as-latin1"}) {
        SCOPED_TRACE(behaviour);
        PeerProcess peer({"own-raw", behaviour});
        ASSERT_TRUE(peer.waitUntilOwning());
        EXPECT_EQ(m_clipboard->getText(), "Grüße");
    }
}

struct tTargetCase {
    const char* content;  // "text" or "files"
    std::string put;
    std::string target;
    std::optional<std::string> type;  // null: refused
    std::optional<std::string> bytes;
};

TEST_F(ClipboardX11Test, TargetsAnsweredToOtherPrograms) {
    const std::string privateTarget = ClipBoardFormatHandle::privateFormat().selectionTarget();
    const std::vector<tTargetCase> cases = {
        {"text", "Grüße", "UTF8_STRING", "UTF8_STRING", "Grüße"},
        {"text", "Grüße", "STRING", "STRING",
         "Gr\xfc\xdf"
         "e"},
        {"text", "Grüße", "TEXT", "STRING",
         "Gr\xfc\xdf"
         "e"},
        {"text", "日本", "STRING", std::nullopt, std::nullopt},
        {"text", "日本", "TEXT", "UTF8_STRING", "日本"},
        {"text", "日本", "text/uri-list", std::nullopt, std::nullopt},
        {"text", "日本", "MULTIPLE", std::nullopt, std::nullopt},
        {"text", "日本", privateTarget, privateTarget, std::string(InternalClipBoardFormat::kBlockSize, '\0')},
        {"files", "/tmp/a b", "text/uri-list", "text/uri-list", "file:///tmp/a%20b\r\n"},
        {"files", "/tmp/a b", "UTF8_STRING", std::nullopt, std::nullopt},
    };
    for (const tTargetCase& targetCase : cases) {
        SCOPED_TRACE(targetCase.put + " as " + targetCase.target);
        ASSERT_TRUE(std::string(targetCase.content) == "text" ? m_clipboard->putText(targetCase.put)
                                                              : m_clipboard->putFileList({targetCase.put}));
        std::string bytes;
        EXPECT_EQ(requestTarget(targetCase.target, bytes), targetCase.type);
        if (targetCase.bytes) {
            EXPECT_EQ(bytes, *targetCase.bytes);
        }
    }
}

TEST_F(ClipboardX11Test, TargetsListWhatTheContentOffers) {
    ASSERT_TRUE(m_clipboard->putText("日本"));
    std::string bytes;
    ASSERT_EQ(requestTarget("TARGETS", bytes), "ATOM");
    const std::vector<std::string> expected = {
        "TARGETS", "TIMESTAMP", ClipBoardFormatHandle::privateFormat().selectionTarget(), "UTF8_STRING", "TEXT"};
    EXPECT_EQ(targetNames(bytes), expected) << "no STRING for a text beyond Latin-1";

    ASSERT_TRUE(m_clipboard->putFileList(kPaths));
    ASSERT_EQ(requestTarget("TARGETS", bytes), "ATOM");
    EXPECT_EQ(targetNames(bytes).back(), "text/uri-list");
}

}  // namespace
}  // namespace Orv::UIA::Testing
