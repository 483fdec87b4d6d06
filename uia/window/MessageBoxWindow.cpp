/*
 * Shows a modal message box drawn by the program itself and returns the button that was chosen.
 * present builds the box on the stack, where the constructor settles the button list and lays
 * everything out once; open then creates the window and run drives the message loop until
 * handleEvent has stored an answer, the window is gone or the display is lost. Drawing, keys and
 * mouse share the marked and pressed indexes, which count through m_buttonRects and
 * m_request.buttons alike, so the two lists must keep the same order and length.
 */
#include "uia/window/MessageBoxWindow.h"

#include "gp/storage/ResourceStream.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/font/Font.h"
#include "uia/input/InputEvents.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/Modifiers.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/WindowCreationParams.h"
#include "uia/window/WindowImplCommon.h"
#include "uia/window/WindowSystem.h"

#include <algorithm>

namespace Orv::UIA {

namespace {

// Colours carry their alpha in the top byte; all of these are opaque.
constexpr uint32_t kBackground = 0xFFF0F0F0;
constexpr uint32_t kText = 0xFF1E1E1E;
constexpr uint32_t kButtonFace = 0xFFE1E1E1;
constexpr uint32_t kButtonPressedFace = 0xFFCCE4F7;
constexpr uint32_t kButtonBorder = 0xFFADADAD;
constexpr uint32_t kMarkedBorder = 0xFF0078D7;
constexpr int32_t kFontSize = 13;
constexpr int32_t kLineSpacing = 3;

// The face the box is written in: the program's interface font.
std::unique_ptr<Font> boxFont() {
    FontDescription description;
    description.name = "TESSEL.TTF";
    description.size = kFontSize;
    description.style = FontDescription::eHinting;
    GP::ResourceStream stream;
    // With no module or no such resource the result is null, so layout and draw check the font
    // before each use and the box still works without text.
    if (AppModule* module = currentModule();
        module != nullptr && GP::openResource(stream, module->resources(), "TESSEL.TTF", "TTFD")) {
        return std::make_unique<Font>(description, stream);
    }
    return nullptr;
}

// Breaks a paragraph into lines no wider than `width`, at spaces where it can.
void wrapParagraph(const Font* font, std::string_view paragraph, int32_t width, std::vector<std::string>& lines) {
    // An empty paragraph still yields one empty line, which keeps blank lines of the message
    // visible. Without a font nothing can be measured, so the paragraph stays whole.
    if (font == nullptr || paragraph.empty()) {
        lines.emplace_back(paragraph);
        return;
    }
    std::string line;
    size_t position = 0;
    // The end position itself is allowed, so a trailing space yields a last empty word and the
    // loop still ends through the break below.
    while (position <= paragraph.size()) {
        size_t space = paragraph.find(' ', position);
        std::string_view word =
            paragraph.substr(position, space == std::string_view::npos ? std::string_view::npos : space - position);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // Words are added until the next one would pass the width. A line is only broken when it
        // already holds something, so a single word wider than the limit gets a line of its own
        // and is not split.
        if (!line.empty() && font->lineWidth(candidate) > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = candidate;
        }
        if (space == std::string_view::npos) break;
        position = space + 1;
    }
    lines.push_back(line);
}

struct tIconLook {
    uint32_t colour;
    const char* sign;
};

std::optional<tIconLook> iconLook(GP::eMessageBoxIcon icon) {
    switch (icon) {
    case GP::eMessageBoxIcon::eError: return tIconLook{0xFFD32F2F, "×"};
    case GP::eMessageBoxIcon::eWarning: return tIconLook{0xFFF0A30A, "!"};
    case GP::eMessageBoxIcon::eQuestion: return tIconLook{0xFF1E6FD9, "?"};
    case GP::eMessageBoxIcon::eInformation: return tIconLook{0xFF1E6FD9, "i"};
    case GP::eMessageBoxIcon::eNone: break;
    }
    return std::nullopt;
}

// Expects a square box, as the radius comes from the width alone. Each pixel is tested at its
// centre, hence the 0.5: in a box 2 wide the radius is 1 and each pixel centre lies 0.5 from the
// middle on both axes, so all four are filled.
void fillDisc(Picture& picture, const GP::Rect& box, uint32_t colour) {
    float radius = static_cast<float>(box.width()) / 2.0f;
    float centreX = static_cast<float>(box.left) + radius, centreY = static_cast<float>(box.top) + radius;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        for (int32_t x = box.left; x < box.right; ++x) {
            float dx = static_cast<float>(x) + 0.5f - centreX, dy = static_cast<float>(y) + 0.5f - centreY;
            if (dx * dx + dy * dy <= radius * radius) picture.fillRect(GP::Rect::fromSize(x, y, 1, 1), colour);
        }
    }
}

}  // namespace

MessageBoxWindow::MessageBoxWindow(GP::tMessageBoxRequest request)
    : m_request(std::move(request)), m_font(boxFont()), m_marked(m_request.defaultButton) {
    // A request without buttons becomes an OK box. This must come before the clamp below, where
    // size() - 1 would wrap around on an empty list.
    if (m_request.buttons.empty()) m_request.buttons.push_back(GP::eMessageBoxResult::eOk);
    // A default beyond the end falls on the last button: index 5 of two buttons becomes 1.
    m_marked = std::min(m_marked, m_request.buttons.size() - 1);
    layout();
}

MessageBoxWindow::~MessageBoxWindow() {
    // Clears the modal pointer if it still names this box's window, so it does not outlive the
    // implementation it points to.
    if (auto* common = dynamic_cast<DETAIL::WindowImplCommon*>(impl());
        common != nullptr && DETAIL::WindowImplCommon::modalWindow() == common) {
        DETAIL::WindowImplCommon::setModalWindow(nullptr);
    }
}

GP::eMessageBoxResult MessageBoxWindow::present(const GP::tMessageBoxRequest& request) {
    WindowSystem* system = WindowSystem::current();
    // Windows belong to the UI thread. From another thread, without a window system, or when the
    // window cannot be created, the answer is worked out without showing anything.
    if (system == nullptr || !system->isUiThread()) return GP::answerWithoutDisplay(request);
    MessageBoxWindow box(request);
    if (!box.open()) return GP::answerWithoutDisplay(request);
    return box.run();
}

void MessageBoxWindow::layout() {
    m_lines.clear();
    std::string_view text = m_request.text;
    size_t start = 0;
    // Running up to and including the end gives a text that ends in a line break its last empty
    // line, and an empty text one line, so m_lines is never empty.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        wrapParagraph(m_font.get(),
                      text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                      kMaxTextWidth, m_lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    int32_t lineHeight = m_font ? m_font->lineHeight() : kFontSize + 4;
    int32_t textWidth = 0;
    for (const std::string& line : m_lines) textWidth = std::max(textWidth, m_font ? m_font->lineWidth(line) : 0);
    // Spacing lies between lines only: three lines of height 16 take 3 * 19 - 3 = 54 pixels.
    int32_t textHeight = static_cast<int32_t>(m_lines.size()) * (lineHeight + kLineSpacing) - kLineSpacing;

    bool hasIcon = iconLook(m_request.icon).has_value();
    int32_t textLeft = kPadding + (hasIcon ? kIconSize + kPadding : 0);
    m_iconRect = hasIcon ? GP::Rect::fromSize(kPadding, kPadding, kIconSize, kIconSize) : GP::Rect{};
    // The text area is at least as tall as the icon, because the buttons are placed below its
    // bottom edge.
    m_textRect = GP::Rect::fromSize(textLeft, kPadding, textWidth, std::max(textHeight, hasIcon ? kIconSize : 0));

    std::vector<int32_t> widths;
    int32_t buttonsWidth = 0;
    for (GP::eMessageBoxResult button : m_request.buttons) {
        int32_t labelWidth = m_font ? m_font->lineWidth(GP::messageBoxResultLabel(button)) : 0;
        widths.push_back(std::max(kMinButtonWidth, labelWidth + 2 * kPadding));
        buttonsWidth += widths.back();
    }
    // One gap fewer than there are buttons; the constructor guarantees at least one button, so the
    // subtraction cannot wrap.
    buttonsWidth += kButtonGap * static_cast<int32_t>(widths.size() - 1);

    m_size.width = std::max(m_textRect.right + kPadding, buttonsWidth + 2 * kPadding);
    m_size.width = std::max(m_size.width, 240);
    int32_t buttonsTop = m_textRect.bottom + kPadding + 4;
    m_size.height = buttonsTop + kButtonHeight + kPadding;
    m_buttonRects.clear();
    // The row of buttons is aligned as a group to the right, its last button ending kPadding from
    // the edge.
    int32_t x = m_size.width - kPadding - buttonsWidth;
    for (int32_t width : widths) {
        m_buttonRects.push_back(GP::Rect::fromSize(x, buttonsTop, width, kButtonHeight));
        x += width + kButtonGap;
    }
}

void MessageBoxWindow::draw() {
    if (m_backBuffer.width() != m_size.width || m_backBuffer.height() != m_size.height) {
        m_backBuffer.allocate(m_size.width, m_size.height);
    }
    if (m_backBuffer.isEmpty()) return;
    m_backBuffer.fill(kBackground);
    if (std::optional<tIconLook> look = iconLook(m_request.icon)) {
        fillDisc(m_backBuffer, m_iconRect, look->colour);
        if (m_font) m_font->drawText(m_backBuffer, m_iconRect, look->sign, 0xFFFFFFFF, 0);
    }
    if (m_font) {
        int32_t lineHeight = m_font->lineHeight();
        for (size_t i = 0; i < m_lines.size(); ++i) {
            // Uses the same line pitch as layout, so the text fills exactly the height reserved
            // for it.
            int32_t top = m_textRect.top + static_cast<int32_t>(i) * (lineHeight + kLineSpacing);
            m_font->drawText(m_backBuffer, GP::Rect{m_textRect.left, top, m_size.width - kPadding, top + lineHeight},
                             m_lines[i], kText, Font::eAlignLeft | Font::eAlignTop);
        }
    }
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        const GP::Rect& rect = m_buttonRects[i];
        // An empty m_pressed equals no index, so no button looks pressed then.
        m_backBuffer.fillRect(rect, m_pressed == i ? kButtonPressedFace : kButtonFace);
        m_backBuffer.drawRectOutline(rect, i == m_marked ? kMarkedBorder : kButtonBorder);
        // The marked button carries a second line of its border colour: Enter chooses it.
        if (i == m_marked) {
            m_backBuffer.drawRectOutline({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, kMarkedBorder);
        }
        if (m_font) m_font->drawText(m_backBuffer, rect, GP::messageBoxResultLabel(m_request.buttons[i]), kText, 0);
    }
}

bool MessageBoxWindow::open() {
    WindowSystem* system = WindowSystem::current();
    if (system == nullptr) return false;
    WindowCreationParams params;
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize |
                   WindowCreationParams::ePositionGiven | WindowCreationParams::eTitleGiven;
    // The layout is computed once for one size, so the window must not be resized.
    params.styleFlags = WindowCreationParams::eFixedSize;
    const GP::Rect& area = system->screens().primary().workArea;
    // Centred across the work area, with a third of the spare height above: a 300 x 140 box in a
    // 1920 x 1040 area at the origin lands at (810, 300).
    params.rect = GP::Rect::fromSize(area.left + (area.width() - m_size.width) / 2,
                                     area.top + (area.height() - m_size.height) / 3, m_size.width, m_size.height);
    params.title = m_request.caption;
    if (!create(params)) return false;
    show(true);
    focus();
    return true;
}

GP::eMessageBoxResult MessageBoxWindow::run() {
    auto* common = dynamic_cast<DETAIL::WindowImplCommon*>(impl());
    // Boxes may nest: the one shown last takes the input until it is answered.
    DETAIL::WindowImplCommon* previousModal = DETAIL::WindowImplCommon::modalWindow();
    // The loop below runs inside the caller's own call, so other windows keep being served while
    // the caller waits. The window is checked before each pass because a handler may have
    // destroyed it.
    DETAIL::WindowImplCommon::setModalWindow(common);
    // Without a display nobody can answer: the box ends as if closed.
    const WindowSystem* system = WindowSystem::current();
    while (!m_answer && impl() != nullptr && !system->isDisplayLost()) MessageLoop::current().runOnePass();
    // The earlier modal window gets the input back only if this box still holds it or nobody does;
    // another window that became modal meanwhile keeps it. The pointer is merely compared here, as
    // the window may already be gone.
    if (DETAIL::WindowImplCommon::modalWindow() == common || DETAIL::WindowImplCommon::modalWindow() == nullptr) {
        DETAIL::WindowImplCommon::setModalWindow(previousModal);
    }
    destroy();
    if (m_answer) return *m_answer;
    // The window went without an answer: what Escape would have said, else the marked button.
    return escapeAnswer().value_or(m_request.buttons[m_marked]);
}

// Cancel wins wherever it stands in the list, and a lone OK counts as dismissal. A Yes/No box has
// no such answer, so Escape and the close button leave it open.
std::optional<GP::eMessageBoxResult> MessageBoxWindow::escapeAnswer() const {
    const std::vector<GP::eMessageBoxResult>& buttons = m_request.buttons;
    if (std::find(buttons.begin(), buttons.end(), GP::eMessageBoxResult::eCancel) != buttons.end()) {
        return GP::eMessageBoxResult::eCancel;
    }
    if (buttons.size() == 1 && buttons[0] == GP::eMessageBoxResult::eOk) return GP::eMessageBoxResult::eOk;
    return std::nullopt;
}

std::optional<size_t> MessageBoxWindow::buttonAt(int32_t x, int32_t y) const {
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects[i].contains(x, y)) return i;
    }
    return std::nullopt;
}

// Only stores the answer; run sees it after the current pass and destroys the window then, so the
// handler that called this finishes with the window still there.
void MessageBoxWindow::choose(GP::eMessageBoxResult result) { m_answer = result; }

void MessageBoxWindow::moveMark(int step) {
    size_t count = m_buttonRects.size();
    // The mark wraps at both ends. Adding count first keeps the unsigned index from going below
    // zero: with three buttons, back from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
    m_marked = step < 0 ? (m_marked + count - 1) % count : (m_marked + 1) % count;
    invalidate();
}

bool MessageBoxWindow::handleEvent(uint32_t type, void* data, void*) {
    switch (type) {
    case ePaint:
        // The whole box is redrawn each time; the device context copies only the part being
        // painted.
        draw();
        static_cast<DeviceContext*>(data)->blitPicture(m_backBuffer);
        return true;
    case eKeyDown: {
        // The key word also holds modifier bits; masking them off lets Shift+Enter count as Enter.
        uint32_t key = static_cast<tKeyEventData*>(data)->keyWord & eKeyCodeMask;
        if (key == eKeyEnter || key == eKeypadEnter || key == ' ') {
            choose(m_request.buttons[m_marked]);
        } else if (key == eKeyEscape) {
            if (std::optional<GP::eMessageBoxResult> answer = escapeAnswer()) choose(*answer);
        } else if (key == eKeyArrowLeft || key == eKeyArrowUp) {
            moveMark(-1);
        } else if (key == eKeyArrowRight || key == eKeyArrowDown || key == eKeyTab) {
            // Shift reverses Tab alone; the arrows keep their direction whatever is held.
            bool back = (static_cast<tKeyEventData*>(data)->keyWord & eModifierShift) != 0 && key == eKeyTab;
            moveMark(back ? -1 : 1);
        }
        return true;
    }
    case eMouseButton: {
        const auto* mouse = static_cast<MouseEventData*>(data);
        if (mouse->button != MouseEventData::eLeft) return true;
        std::optional<size_t> button = buttonAt(mouse->x, mouse->y);
        // Anything but a release, a double click included, remembers the button under the pointer,
        // or none if it is beside them.
        if (mouse->clickKind != MouseEventData::eRelease) {
            m_pressed = button;
        } else {
            // The release must land on the button that was pressed, so dragging off it cancels the
            // click. The first test is needed because two empty values also compare equal, and
            // there would be no index to read.
            if (button && button == m_pressed) choose(m_request.buttons[*button]);
            m_pressed.reset();
        }
        invalidate();
        return true;
    }
    case eCloseRequest: {
        // The close button answers like Escape; a box without such an answer stays.
        std::optional<GP::eMessageBoxResult> answer = escapeAnswer();
        if (answer) choose(*answer);
        // The close is refused even when it gave an answer, since run destroys the window itself
        // once the loop ends.
        static_cast<tAllowEventData*>(data)->allow = 0;
        return true;
    }
    case eTextInput:
    case eKeyUp:
    case eModifiersChanged:
        // The box's keys are its own; nothing goes on to the application.
        return true;
    default: return false;
    }
}

}  // namespace Orv::UIA
