// How fast pictures are composited, text is drawn and the artwork is decoded, each next to a
// reference doing the plain job on the same pixels, interleaved in the same run:
//   - "over" compositing and nine-patch drawing of a 627 x 335 frame against pixman's OVER;
//   - the wizard's longest message with a warm glyph cache against memset of its rectangle;
//   - decoding every picture of the artwork against memcpy of the decoded pixels.
// Each benchmark prints measured_us, reference_us and their ratio; the goal for compositing is a
// ratio of at most 1.

#include "gp/storage/ResourceStream.h"
#include "resources/ProgramResources.h"
#include "uia/font/Font.h"
#include "uia/picture/Picture.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orv::UIA {
namespace {

constexpr int32_t kWidth = 627, kHeight = 335;

// Runs the measured work and its reference one after the other in every iteration, alternating
// which goes first, so both see the same machine load; reports the measured time per iteration,
// the reference's and their ratio.
template <class Measured, class Reference>
void runPaired(benchmark::State& state, Measured measured, Reference reference) {
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTotal{}, referenceTotal{};
    bool measuredFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool measuring = (turn == 0) == measuredFirst;
            const auto start = Clock::now();
            if (measuring) {
                measured();
            } else {
                reference();
            }
            (measuring ? measuredTotal : referenceTotal) += Clock::now() - start;
        }
        measuredFirst = !measuredFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double measuredNs = std::chrono::duration<double, std::nano>(measuredTotal).count() / iterations;
    const double referenceNs = std::chrono::duration<double, std::nano>(referenceTotal).count() / iterations;
    state.counters["measured_us"] = measuredNs / 1000.0;
    state.counters["reference_us"] = referenceNs / 1000.0;
    state.counters["ratio"] = measuredNs / referenceNs;
}

// A translucent source: every pixel has its own alpha and colour, none is fully opaque or clear.
void fillTranslucent(Picture& picture) {
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            const uint32_t alpha = 1 + static_cast<uint32_t>(x + 3 * y) % 254;
            picture.row(y)[x] = (alpha << 24) | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                                static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
        }
    }
    picture.setHasAlpha(true);
}

std::shared_ptr<Picture> loadArtwork(const char* name) {
    GP::ResourceStream stream;
    auto picture = std::make_shared<Picture>();
    if (!GP::openResource(stream, programResources(), name, "PICTURE") || !picture->load(stream)) return nullptr;
    return picture;
}

// pixman works on premultiplied pixels; the same straight pixels are premultiplied once, outside
// the timed loop.
pixman_image_t* premultipliedCopy(const Picture& picture, std::vector<uint32_t>& storage) {
    storage.resize(static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()));
    for (size_t i = 0; i < storage.size(); ++i) {
        const uint32_t pixel = picture.pixels()[i], alpha = pixel >> 24;
        uint32_t result = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            result |= ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift;
        }
        storage[i] = result;
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, picture.width(), picture.height(), storage.data(),
                                    picture.width() * 4);
}

// ---- (a) "over" compositing and nine-patch drawing ------------------------------------------

// Both sides composite onto the window's opaque background, each onto a target of its own.
struct Targets {
    Picture picture;
    std::vector<uint32_t> pixmanPixels;
    pixman_image_t* pixmanImage = nullptr;

    Targets() {
        picture.allocate(kWidth, kHeight);
        picture.fill(0xFFF2F2F2);
        pixmanImage = premultipliedCopy(picture, pixmanPixels);
    }
    ~Targets() { pixman_image_unref(pixmanImage); }
};

void OverTranslucentFrame_VersusPixman(benchmark::State& state) {
    Picture source;
    source.allocate(kWidth, kHeight);
    fillTranslucent(source);
    std::vector<uint32_t> sourcePixels;
    pixman_image_t* sourceImage = premultipliedCopy(source, sourcePixels);
    Targets targets;
    runPaired(
        state,
        [&] {
            targets.picture.drawFrame(source, 0, 0, 0, nullptr, Picture::eCopySource);
            benchmark::DoNotOptimize(targets.picture.pixels());
        },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, sourceImage, nullptr, targets.pixmanImage, 0, 0, 0, 0, 0, 0,
                                     kWidth, kHeight);
            benchmark::DoNotOptimize(targets.pixmanPixels.data());
        });
    pixman_image_unref(sourceImage);
}

// The About panel's picture as a nine-patch with 10-pixel borders, stretched to 627 x 335 over the
// window; pixman composites the very pixels the nine-patch produces, already stretched.
void NinePatchFrame_VersusPixman(benchmark::State& state) {
    auto source = loadArtwork("BG_OVERLAY_FU.PNG");
    source->setVerticalMargins(true);
    source->setHorizontalMargins(true);
    for (auto setter :
         {&Picture::setTopMargin, &Picture::setBottomMargin, &Picture::setLeftMargin, &Picture::setRightMargin}) {
        ((*source).*setter)(10);
    }
    source->computeEmptyParts();
    Picture stretched;
    stretched.allocate(kWidth, kHeight);
    stretched.fill(0);
    stretched.drawNinePatch(*source, 0, {0, 0, kWidth, kHeight}, nullptr, Picture::eCopySource);
    std::vector<uint32_t> stretchedPixels;
    pixman_image_t* stretchedImage = premultipliedCopy(stretched, stretchedPixels);
    Targets targets;
    runPaired(
        state,
        [&] {
            targets.picture.drawNinePatch(*source, 0, {0, 0, kWidth, kHeight}, nullptr, Picture::eCopySource);
            benchmark::DoNotOptimize(targets.picture.pixels());
        },
        [&] {
            pixman_image_composite32(PIXMAN_OP_OVER, stretchedImage, nullptr, targets.pixmanImage, 0, 0, 0, 0, 0, 0,
                                     kWidth, kHeight);
            benchmark::DoNotOptimize(targets.pixmanPixels.data());
        });
    pixman_image_unref(stretchedImage);
}

// ---- (b) text ----------------------------------------------------------------------------------

const char* kLongestMessage =
    "An error occurred while updating your Arden Q32 (error -2). Please disconnect the Arden Q32, unpower it "
    "and quit the ARDEN Q32 UPDATER. Then reconnect the Arden Q32, restart ARDEN Q32 UPDATER and try "
    "performing the update again. Alternatively contact the Orv Technical Support.";
const Rect kMessageBox{0, 0, 520, 71};

// The message broken into lines that fit the message label, as the label does it.
std::string wrapped(const Font& font, const std::string& text, int32_t width) {
    std::string result, line, word;
    auto flush = [&] {
        if (!result.empty()) result += '\n';
        result += line;
        line.clear();
    };
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(' ', start), text.size());
        word = text.substr(start, end - start);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && font.lineWidth(candidate) > width) {
            flush(), line = word;
        } else {
            line = candidate;
        }
        start = end + 1;
    }
    flush();
    return result;
}

std::unique_ptr<Font> interfaceFont() {
    GP::ResourceStream stream;
    GP::openResource(stream, programResources(), "TESSEL.TTF", "TTFd");
    FontDescription description;
    description.name = "tessel.ttf";
    description.size = 12;
    description.style = FontDescription::eHinting;
    return std::make_unique<Font>(description, stream);
}

void LongestMessage_VersusMemset(benchmark::State& state) {
    auto font = interfaceFont();
    const std::string text = wrapped(*font, kLongestMessage, kMessageBox.width());
    Picture target, cleared;
    target.allocate(kMessageBox.width(), kMessageBox.height());
    cleared.allocate(kMessageBox.width(), kMessageBox.height());
    target.fill(0xFFFDEDEC);
    font->drawText(target, kMessageBox, text, 0xE6102331, Font::eAlignLeft);  // warms the glyph cache
    runPaired(
        state,
        [&] {
            font->drawText(target, kMessageBox, text, 0xE6102331, Font::eAlignLeft);
            benchmark::DoNotOptimize(target.pixels());
        },
        [&] {
            for (int32_t y = 0; y < kMessageBox.height(); ++y) {
                std::memset(cleared.row(y), 0xEC, static_cast<size_t>(kMessageBox.width()) * 4);
            }
            benchmark::DoNotOptimize(cleared.pixels());
        });
    state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n') + 1);
}

// ---- (c) decoding the artwork ------------------------------------------------------------------

std::vector<const GP::ResourceEntry*> artworkEntries() {
    std::vector<const GP::ResourceEntry*> entries;
    for (const GP::ResourceEntry& entry : programResources().entries()) {
        if (std::string_view(entry.type) == "PICTURE") entries.push_back(&entry);
    }
    return entries;
}

void ArtworkDecode_VersusMemcpy(benchmark::State& state) {
    const auto entries = artworkEntries();
    std::vector<std::shared_ptr<Picture>> decoded;
    for (const GP::ResourceEntry* entry : entries) decoded.push_back(loadArtwork(entry->name));
    std::vector<uint32_t> copy(4 * 1024 * 1024);
    int64_t pixels = 0;
    runPaired(
        state,
        [&] {
            pixels = 0;
            for (const GP::ResourceEntry* entry : entries) {
                GP::ResourceStream stream;
                GP::openResource(stream, programResources(), entry->name, "PICTURE");
                Picture picture;
                picture.load(stream);
                pixels += static_cast<int64_t>(picture.width()) * picture.height();
                benchmark::DoNotOptimize(picture.pixels());
            }
        },
        [&] {
            for (const auto& picture : decoded) {
                std::memcpy(copy.data(), picture->pixels(),
                            static_cast<size_t>(picture->width()) * static_cast<size_t>(picture->height()) * 4);
                benchmark::DoNotOptimize(copy.data());
            }
        });
    state.counters["pictures"] = static_cast<double>(entries.size());
    state.counters["pixels"] = static_cast<double>(pixels);
}

BENCHMARK(OverTranslucentFrame_VersusPixman);
BENCHMARK(NinePatchFrame_VersusPixman);
BENCHMARK(LongestMessage_VersusMemset);
BENCHMARK(ArtworkDecode_VersusMemcpy);

}  // namespace
}  // namespace Orv::UIA
