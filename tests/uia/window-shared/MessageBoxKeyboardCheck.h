#pragma once

#include "WindowTestDriver.h"

#include "gp/common/MessageBox.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/window/WindowImplCommon.h"
#include "uia/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace Orv::UIA::Testing {

// The program's question box answered from the keyboard on a window system that shows one:
// Enter takes the default answer, Escape cancels. Each key is typed once the box is up and holds
// the focus, which `focusedWindow` tells (the native handle of the window with the focus, 0 for
// none); `typeKey` presses or releases a key as that system's keyboard would. The box's own loop
// delivers the key.
inline void expectMessageBoxAnsweredWithTheKeyboard(const std::function<uintptr_t()>& focusedWindow,
                                                    const std::function<void(uint16_t, bool)>& typeKey) {
    constexpr int64_t kFocusPollMicroseconds = 5000;
    struct tCase {
        const char* name;
        GP::eMessageBoxButtons buttons;
        GP::eMessageBoxResult defaultResult;
        uint16_t scanCode;
        GP::eMessageBoxResult expected;
    };
    const tCase cases[] = {
        {"Enter", GP::eMessageBoxButtons::eYesNo, GP::eMessageBoxResult::eNo, kKeyEnter, GP::eMessageBoxResult::eNo},
        {"Escape", GP::eMessageBoxButtons::eOkCancel, GP::eMessageBoxResult::eOk, kKeyEscape,
         GP::eMessageBoxResult::eCancel},
    };
    for (const tCase& boxCase : cases) {
        SCOPED_TRACE(boxCase.name);
        bool typed = false;
        std::function<void()> typeWhenReady;
        typeWhenReady = [&] {
            const uintptr_t focus = focusedWindow();
            bool boxHasFocus = false;
            for (DETAIL::WindowImplCommon* shown : WindowSystem::current()->windows()) {
                boxHasFocus = boxHasFocus || (focus != 0 && shown->nativeHandle() == focus);
            }
            if (!boxHasFocus) {
                currentApplication()->callLater(kFocusPollMicroseconds, typeWhenReady);
                return;
            }
            typeKey(boxCase.scanCode, true);
            typeKey(boxCase.scanCode, false);
            typed = true;
        };
        currentApplication()->callLater(kFocusPollMicroseconds, typeWhenReady);
        const GP::eMessageBoxResult answer =
            GP::showMessageBox("Update the firmware now?", boxCase.buttons, boxCase.defaultResult,
                               GP::eMessageBoxIcon::eQuestion, "Lumo Updater");
        EXPECT_TRUE(typed);
        EXPECT_EQ(answer, boxCase.expected);
    }
}

}  // namespace Orv::UIA::Testing
