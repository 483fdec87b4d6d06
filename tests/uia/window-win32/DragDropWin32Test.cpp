// Drag and drop through OLE: drags of ours between our windows and the system's drag loop that
// runs them, drops of another program's data object, and what another program reads of our drag.
// While a drag runs the UI thread is inside DoDragDrop; a hand on a thread of its own moves the
// pointer and lets the button go, each step once the windows heard the one before.
#include "../window-shared/DragDropTestSupport.h"
#include "Win32Driver.h"

#include "gp/text/Utf16Text.h"
#include "tests/uia/private-bus/LoopDeadline.h"
#include "uia/app/MessageLoop.h"
#include "uia/clipboard/FileListClipBoardFormat.h"
#include "uia/clipboard/TextClipBoardFormat.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/picture/Picture.h"
#include "uia/platform/win32/ClipboardWin32.h"
#include "uia/platform/win32/ComObjectWin32.h"
#include "uia/platform/win32/DataObjectWin32.h"
#include "uia/platform/win32/WindowSystemWin32.h"
#include "uia/window/WindowCreationParams.h"
#include "uia/window/WindowImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <shlobj.h>

namespace Orv::UIA::Testing {
namespace {

// Every wait for the windows or the drag loop ends within this.
constexpr std::chrono::seconds kWaitBound{10};
constexpr auto kPollPause = std::chrono::milliseconds(2);
const std::vector<std::string> kPaths = {"C:\\firmware image.bin", "D:\\Grüße\\日本.txt"};
constexpr const char* kForeignText = "from another program ✓";
constexpr LONG kWholeContent = -1;
constexpr size_t kPrivateBlockBytes = 16;

bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kWaitBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}

// A block of global memory holding the bytes, as another program hands its data over.
HGLOBAL globalCopy(const std::vector<uint8_t>& bytes) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return nullptr;
    std::memcpy(::GlobalLock(memory), bytes.data(), bytes.size());
    ::GlobalUnlock(memory);
    return memory;
}

template <class Format>
std::vector<uint8_t> blockOf(const Format& format) {
    std::vector<uint8_t> block(format.byteSize());
    format.copyBytes(block);
    return block;
}

// Another program's data object, written against OLE alone: it offers formats with the blocks
// it was given, and a format without a block is named but refused when asked for.
class ForeignDataObject final : public DETAIL::ComObjectWin32<ForeignDataObject, IDataObject> {
public:
    static constexpr const IID& kInterfaceId = IID_IDataObject;
    struct tOffer {
        UINT format;
        std::optional<std::vector<uint8_t>> block;
    };
    explicit ForeignDataObject(std::vector<tOffer> offers) : m_offers(std::move(offers)) {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        const tOffer* offer = find(format);
        if (offer == nullptr || !offer->block) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = globalCopy(*offer->block);
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return find(format) != nullptr ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** enumerator) override {
        std::vector<FORMATETC> formats;
        for (const tOffer& offer : m_offers) {
            formats.push_back(
                {static_cast<CLIPFORMAT>(offer.format), nullptr, DVASPECT_CONTENT, kWholeContent, TYMED_HGLOBAL});
        }
        return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), enumerator);
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    const tOffer* find(const FORMATETC* format) const {
        if (format == nullptr || (format->tymed & TYMED_HGLOBAL) == 0) return nullptr;
        for (const tOffer& offer : m_offers) {
            if (offer.format == format->cfFormat) return &offer;
        }
        return nullptr;
    }

    std::vector<tOffer> m_offers;
};

// Another program's drop source: it drops when the left button comes up.
class ForeignDropSource final : public DETAIL::ComObjectWin32<ForeignDropSource, IDropSource> {
public:
    static constexpr const IID& kInterfaceId = IID_IDropSource;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keyState) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Visible windows of this process that let the pointer through: the drag image.
size_t dragImagesShown() {
    size_t shown = 0;
    ::EnumWindows(
        [](HWND window, LPARAM counted) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
            const LONG_PTR passThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
            if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
                (style & passThrough) == passThrough) {
                ++*reinterpret_cast<size_t*>(counted);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

class DragDropWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eNative));
        m_dragDrop = DragDrop::current();
        ASSERT_NE(m_dragDrop, nullptr) << "OLE did not start on the UI thread";
        m_dragDrop->addObserver(observer);
        showWindow(first, kFirstWindowAt);
        showWindow(second, kSecondWindowAt);
    }
    void TearDown() override {
        if (m_dragDrop != nullptr) m_dragDrop->removeObserver(observer);
        sendLeftButton(false);
        settleWin32();
        first.destroy();
        second.destroy();
        WindowSystem::stop();
    }

    void showWindow(DropWindow& window, GP::Point at) {
        ASSERT_TRUE(window.create(dropWindowParams(at)));
        window.show();
        settleWin32();
    }

    // Runs the program's loop until `done` holds; false when the bound passed first.
    template <class Done>
    bool runUntil(Done done) {
        LoopDeadline bound(kWaitBound);
        MessageLoop::current().addSource(&bound);
        while (!done() && !bound.passed()) MessageLoop::current().runOnePass();
        MessageLoop::current().removeSource(&bound);
        return done();
    }

    static POINT onScreen(const DropWindow& window, GP::Point point) {
        const GP::Rect client = window.impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        return {client.left + point.x, client.top + point.y};
    }

    // The hand's steps: each is done once the one before was heard.
    struct tStep {
        std::function<void()> act;
        std::function<bool()> heard;
    };
    static tStep moveOver(DropWindow& window, GP::Point point) {
        return {[&window, point] { sendPointerTo(onScreen(window, point)); },
                [&window, point] { return window.lastHover.load() == point; }};
    }
    static tStep release() {
        return {[] { sendLeftButton(false); }, [] { return true; }};
    }

    // Presses the button in the first window, then runs `drag` (which enters the system's drag
    // loop) while the hand does the steps; the first step waits until the drag asked the window
    // it began in. The hand lets the button go in the end whatever was heard, so no drag outlives
    // the test.
    void withHand(const std::function<void()>& drag, std::vector<tStep> steps) {
        sendPointerTo(onScreen(first, kStartPoint));
        settleWin32();
        sendLeftButton(true);
        settleWin32();
        std::atomic<bool> allHeard{true};
        std::thread hand([&] {
            allHeard = waitFor([&] { return first.hovers.load() > 0; });
            for (const tStep& step : steps) {
                if (!allHeard) break;
                step.act();
                allHeard = waitFor(step.heard);
            }
            sendLeftButton(false);
        });
        drag();
        hand.join();
        EXPECT_TRUE(allHeard) << "the windows did not hear every step of the hand";
    }

    void dragOurs(std::shared_ptr<LocalDragData> data, uint32_t allowed, std::vector<tStep> steps,
                  const Picture* image = nullptr) {
        withHand([&] { EXPECT_TRUE(m_dragDrop->startDrag(first, source, std::move(data), allowed, image)); },
                 std::move(steps));
        ASSERT_TRUE(runUntil([&] { return !source.finished.empty(); }));
    }

    DragDrop* m_dragDrop = nullptr;
    DropWindow first;
    DropWindow second;
    DragSourceObject source;
    DragObserver observer;
};

// A drag from one window of ours to another, with its data, dropped or refused.
TEST_F(DragDropWin32Test, DragBetweenTwoWindowsDeliversTheDropAndTheEffect) {
    for (const tBetweenWindowsCase& drag : betweenWindowsCases(kPaths)) {
        SCOPED_TRACE(drag.name);
        prepareBetweenWindows(drag, first, second, source, observer);
        dragOurs(drag.data, drag.allowed, {moveOver(second, kHoverPoint), moveOver(second, kDropPoint), release()});
        expectDroppedBetweenWindows(drag, first, second, source, observer, kDropPoint);
        EXPECT_FALSE(m_dragDrop->isDragging());
    }
}

TEST_F(DragDropWin32Test, TheDragImageFollowsThePointerUntilTheDrop) {
    Picture image;
    ASSERT_TRUE(image.allocate(24, 16));
    std::atomic<size_t> shownDuringTheDrag{0};
    tStep look{[&] { shownDuringTheDrag = dragImagesShown(); }, [] { return true; }};
    dragOurs(textDrag("with an image"), eDropCopy, {moveOver(second, kHoverPoint), look, release()}, &image);
    EXPECT_EQ(shownDuringTheDrag.load(), 1u);
    EXPECT_EQ(dragImagesShown(), 0u);
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDropCopy});
}

// The private format carries pointers that mean something only in the window the drag began in:
// another window of ours hears nothing of such a drag, the source window gets the object.
TEST_F(DragDropWin32Test, OwnPrivateDragIsRefusedAcrossWindowsAndDeliveredInsideOne) {
    int draggedObject = 0;
    const auto privateDrag = [&] {
        return std::make_shared<LocalDragData>(ClipboardContent::withText("private"),
                                               InternalClipBoardFormat(&draggedObject, &first));
    };
    // The second window hears nothing: the hand's step is done once the first heard the drag leave.
    const POINT overSecond = onScreen(second, kDropPoint);
    tStep toSecond{[overSecond] { sendPointerTo(overSecond); }, [this] { return first.exits.load() > 0; }};
    dragOurs(privateDrag(), eDropCopy, {toSecond, release()});
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDragNotDropped});

    first.clear();
    source.finished.clear();
    dragOurs(privateDrag(), eDropCopy, {moveOver(first, kHoverPoint), release()});
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDropCopy});
    ASSERT_NE(first.dropped(), nullptr);
    EXPECT_EQ(first.dropped()->object, &draggedObject);
    EXPECT_EQ(first.dropped()->text, "private");
}

// Escape ends the drag without a drop, and the release after it is an ordinary one.
TEST_F(DragDropWin32Test, EscapeCancelsTheDrag) {
    tStep escape{[] {
                     sendKeyWin32(kEscape, true);
                     sendKeyWin32(kEscape, false);
                 },
                 [] { return true; }};
    dragOurs(textDrag("cancelled"), eDropCopy, {moveOver(second, kHoverPoint), escape});
    EXPECT_EQ(source.finished, std::vector<uint32_t>{eDragCancelled});
    ASSERT_FALSE(second.events.empty());
    EXPECT_EQ(second.events.back().type, eDragExit);
    EXPECT_EQ(second.count(eDragDrop), 0u);
    EXPECT_FALSE(m_dragDrop->isDragging());
}

struct tForeignCase {
    const char* name;
    std::vector<ForeignDataObject::tOffer> offers;
    std::string text;
    std::vector<std::string> files;
};

std::vector<uint8_t> fileListBlock(std::vector<std::u16string> paths) {
    FileListClipBoardFormat list;
    list.setPaths(std::move(paths));
    return blockOf(list);
}

// Another program's data dropped on our window is read as outside input: paths that are not
// whole and absolute are left out, a block that lies about its names gives none, a refused
// format reads as empty, and its naming our private format brings no object.
TEST_F(DragDropWin32Test, DropFromAnotherProgramsDataObject) {
    std::vector<uint8_t> lyingList = fileListBlock({u"C:\\one.bin"});
    // The names would start past the block's end.
    lyingList[0] = 0xF0;
    const std::vector<tForeignCase> cases = {
        {"text",
         {{CF_UNICODETEXT, blockOf(TextClipBoardFormat(GP::Utf16Text::fromUtf8(kForeignText)))}},
         kForeignText,
         {}},
        {"files",
         {{CF_HDROP, fileListBlock({u"C:\\firmware image.bin", u"notes.txt", u"\\\\server\\share\\q32.bin"})}},
         "",
         {"C:\\firmware image.bin", "\\\\server\\share\\q32.bin"}},
        {"lying and refused blocks",
         {{CF_HDROP, lyingList},
          {CF_UNICODETEXT, std::nullopt},
          {DETAIL::ClipboardWin32::privateFormat(), std::vector<uint8_t>(kPrivateBlockBytes, 0xAB)}},
         "",
         {}},
    };
    for (const tForeignCase& drag : cases) {
        SCOPED_TRACE(drag.name);
        first.clear();
        second.clear();
        DETAIL::ComReference<ForeignDataObject> object(new ForeignDataObject(drag.offers));
        DETAIL::ComReference<ForeignDropSource> dropSource(new ForeignDropSource);
        DWORD effect = DROPEFFECT_NONE;
        HRESULT result = E_FAIL;
        withHand([&] { result = ::DoDragDrop(object.get(), dropSource.get(), DROPEFFECT_COPY, &effect); },
                 {moveOver(second, kDropPoint), release()});
        EXPECT_EQ(result, DRAGDROP_S_DROP);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
        ASSERT_NE(second.dropped(), nullptr);
        EXPECT_EQ(second.dropped()->at, kDropPoint);
        EXPECT_EQ(second.dropped()->text, drag.text);
        EXPECT_EQ(second.dropped()->files, drag.files);
        EXPECT_EQ(second.dropped()->object, nullptr);
        EXPECT_EQ(second.events.back().type, eDragExit);
    }
}

// What another program reads of a drag of ours: text and files in the plain formats, the
// private format as a marker without pointers, nothing in a medium it does not offer.
TEST_F(DragDropWin32Test, AnotherProgramReadsOurDragWithoutItsPointers) {
    int draggedObject = 0;
    LocalDragData data(*ClipboardContent::withFileList(kPaths), InternalClipBoardFormat(&draggedObject, &first));
    DETAIL::ComReference<DETAIL::DataObjectWin32> object(new DETAIL::DataObjectWin32(data));
    const auto read = [&](UINT format, DWORD medium = TYMED_HGLOBAL) -> std::optional<std::vector<uint8_t>> {
        FORMATETC wanted{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, kWholeContent, medium};
        STGMEDIUM got{};
        if (object->GetData(&wanted, &got) != S_OK) return std::nullopt;
        std::vector<uint8_t> block(::GlobalSize(got.hGlobal));
        std::memcpy(block.data(), ::GlobalLock(got.hGlobal), block.size());
        ::GlobalUnlock(got.hGlobal);
        ::ReleaseStgMedium(&got);
        return block;
    };
    const std::optional<std::vector<uint8_t>> files = read(CF_HDROP);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, fileListBlock({u"C:\\firmware image.bin", u"D:\\Grüße\\日本.txt"}));
    const std::optional<std::vector<uint8_t>> marker = read(DETAIL::ClipboardWin32::privateFormat());
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(*marker, std::vector<uint8_t>(kPrivateBlockBytes, 0));
    EXPECT_FALSE(read(CF_UNICODETEXT).has_value());
    EXPECT_FALSE(read(CF_HDROP, TYMED_ISTREAM).has_value());

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    DETAIL::ComReference<IEnumFORMATETC> listed(formats);
    FORMATETC each{};
    ULONG fetched = 0;
    std::vector<CLIPFORMAT> offered;
    while (listed->Next(1, &each, &fetched) == S_OK && fetched == 1) offered.push_back(each.cfFormat);
    EXPECT_EQ(offered,
              (std::vector<CLIPFORMAT>{CF_HDROP, static_cast<CLIPFORMAT>(DETAIL::ClipboardWin32::privateFormat())}));
}

}  // namespace
}  // namespace Orv::UIA::Testing
