#pragma once

#include "gp/common/MessageBox.h"
#include "uia/picture/Picture.h"
#include "uia/window/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA {

class Font;

// The modal message box drawn by the window layer: the text (wrapped), an icon, and the buttons
// of the set from left to right with the default one marked. Enter answers with the marked
// button, Escape (and the close button) with Cancel when the set has one or OK when OK is alone;
// the arrow keys and Tab move the mark. While the box runs, the other windows get no input.
class MessageBoxWindow : public Window {
public:
    static constexpr int32_t kPadding = 16;
    static constexpr int32_t kMaxTextWidth = 420;
    static constexpr int32_t kButtonHeight = 28;
    static constexpr int32_t kMinButtonWidth = 84;
    static constexpr int32_t kButtonGap = 8;
    static constexpr int32_t kIconSize = 32;

    explicit MessageBoxWindow(GP::tMessageBoxRequest request);
    ~MessageBoxWindow() override;

    // The presenter that showMessageBox uses while a display is open: shows the box and runs a
    // nested loop until it is answered. On another thread than the UI's, the box cannot be shown
    // and the answer comes as without a display.
    static GP::eMessageBoxResult present(const GP::tMessageBoxRequest& request);

    // Creates and shows the window (modal); false when no window system runs.
    bool open();
    // Runs the loop until the box is answered (or its window is gone) and returns the answer.
    GP::eMessageBoxResult run();

    std::optional<GP::eMessageBoxResult> answer() const { return m_answer; }
    size_t markedButton() const { return m_marked; }
    // Where the buttons are, in client coordinates, left to right.
    const std::vector<GP::Rect>& buttonRects() const { return m_buttonRects; }
    const Picture& backBuffer() const { return m_backBuffer; }

    bool handleEvent(uint32_t type, void* data, void* context) override;

private:
    void layout();
    void draw();
    void choose(GP::eMessageBoxResult result);
    // The answer Escape and the close button give, if any.
    std::optional<GP::eMessageBoxResult> escapeAnswer() const;
    std::optional<size_t> buttonAt(int32_t x, int32_t y) const;
    void moveMark(int step);

    GP::tMessageBoxRequest m_request;
    std::unique_ptr<Font> m_font;
    std::vector<std::string> m_lines;
    std::vector<GP::Rect> m_buttonRects;
    GP::Rect m_textRect;
    GP::Rect m_iconRect;
    GP::Size m_size;
    size_t m_marked = 0;
    std::optional<size_t> m_pressed;
    std::optional<GP::eMessageBoxResult> m_answer;
    Picture m_backBuffer;
};

}  // namespace Orv::UIA
