/*
 * Translates X key events into the program's own key input. translate takes the scan code from the
 * hardware keycode and looks up one keysym, from which both the key code and the modifier role are
 * derived. The key code comes from the table of named keys, then from the function key and keypad
 * digit ranges, and last from the character the keysym stands for. Apart from translate, which
 * needs the connection, the functions work on their arguments and the constant tables alone.
 */
#include "uia/platform/x11/X11KeyTranslator.h"

#include "gp/text/Utf8.h"
#include "uia/input/KeyCodes.h"
#include "uia/platform/x11/ScanCodesX11.h"
#include "uia/platform/x11/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace Orv::UIA::DETAIL {

namespace {

// Pairs a keysym with a number whose meaning depends on the table: a key code in kNamedKeys, a
// Unicode code point in kDeadKeys.
struct tKeysymCode {
    KeySym keysym;
    uint32_t code;
};

// Keypad navigation keys carry eKeypadFlag so they stay distinct from the main block: XK_Home
// gives eKeyHome, XK_KP_Home the same code with the flag added. Both keypad decimal keysyms share
// one code.
constexpr tKeysymCode kNamedKeys[] = {
    {XK_Escape, eKeyEscape},
    {XK_BackSpace, eKeyBackspace},
    {XK_Tab, eKeyTab},
    {XK_ISO_Left_Tab, eKeyTab},
    {XK_Return, eKeyEnter},
    {XK_Insert, eKeyInsert},
    {XK_Delete, eKeyDelete},
    {XK_Home, eKeyHome},
    {XK_End, eKeyEnd},
    {XK_Prior, eKeyPageUp},
    {XK_Next, eKeyPageDown},
    {XK_Up, eKeyArrowUp},
    {XK_Down, eKeyArrowDown},
    {XK_Left, eKeyArrowLeft},
    {XK_Right, eKeyArrowRight},
    {XK_Num_Lock, eKeyNumLock},
    {XK_KP_Enter, eKeypadEnter},
    {XK_KP_Multiply, eKeypadMultiply},
    {XK_KP_Add, eKeypadAdd},
    {XK_KP_Subtract, eKeypadSubtract},
    {XK_KP_Decimal, eKeypadDecimal},
    {XK_KP_Separator, eKeypadDecimal},
    {XK_KP_Divide, eKeypadDivide},
    {XK_KP_Home, eKeypadFlag | eKeyHome},
    {XK_KP_End, eKeypadFlag | eKeyEnd},
    {XK_KP_Prior, eKeypadFlag | eKeyPageUp},
    {XK_KP_Next, eKeypadFlag | eKeyPageDown},
    {XK_KP_Up, eKeypadFlag | eKeyArrowUp},
    {XK_KP_Down, eKeypadFlag | eKeyArrowDown},
    {XK_KP_Left, eKeypadFlag | eKeyArrowLeft},
    {XK_KP_Right, eKeypadFlag | eKeyArrowRight},
    {XK_KP_Insert, eKeypadFlag | eKeyInsert},
    {XK_KP_Delete, eKeypadFlag | eKeyDelete},
};

// The accents of the dead keys.
constexpr tKeysymCode kDeadKeys[] = {
    {XK_dead_grave, 0x60},      {XK_dead_acute, 0xB4},        {XK_dead_circumflex, 0x5E}, {XK_dead_tilde, 0x7E},
    {XK_dead_macron, 0xAF},     {XK_dead_breve, 0x2D8},       {XK_dead_abovedot, 0x2D9},  {XK_dead_diaeresis, 0xA8},
    {XK_dead_abovering, 0x2DA}, {XK_dead_doubleacute, 0x2DD}, {XK_dead_caron, 0x2C7},     {XK_dead_cedilla, 0xB8},
    {XK_dead_ogonek, 0x2DB},
};

}  // namespace

// Mod1 as Alt and Mod4 as the Windows key follow the usual X modifier mapping. The drop target
// reads the pointer's state through this too.
tModifierKeys X11KeyTranslator::modifiersOf(unsigned state) {
    tModifierKeys keys;
    keys.shift = (state & ShiftMask) != 0;
    keys.ctrl = (state & ControlMask) != 0;
    keys.alt = (state & Mod1Mask) != 0;
    keys.capsLock = (state & LockMask) != 0;
    keys.windows = (state & Mod4Mask) != 0;
    return keys;
}

// Left and right keys share a role, and Meta counts as Alt. Num Lock has no role here.
eModifierRole X11KeyTranslator::roleOf(KeySym keysym) {
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R: return eModifierRole::eShift;
    case XK_Control_L:
    case XK_Control_R: return eModifierRole::eCtrl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return eModifierRole::eAlt;
    case XK_Super_L:
    case XK_Super_R: return eModifierRole::eWindows;
    case XK_Caps_Lock: return eModifierRole::eCapsLock;
    default: return eModifierRole::eNone;
    }
}

bool X11KeyTranslator::isDeadKey(KeySym keysym) {
    for (const tKeysymCode& dead : kDeadKeys) {
        if (dead.keysym == keysym) return true;
    }
    return false;
}

uint32_t X11KeyTranslator::characterOf(KeySym keysym) {
    // Keysyms in these two ranges equal their Latin-1 code points, so XK_a is 0x61. The gap
    // between them holds control codes.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<uint32_t>(keysym);
    // Keysyms of the form 0x01000000 + code point stand for any Unicode character.
    if ((keysym & 0xFF000000) == 0x01000000) return static_cast<uint32_t>(keysym & 0x00FFFFFF);
    // Lies outside the Latin-1 ranges and lacks the Unicode prefix, so it needs its own case.
    if (keysym == XK_EuroSign) return 0x20AC;
    for (const tKeysymCode& dead : kDeadKeys) {
        if (dead.keysym == keysym) return dead.code;
    }
    // Zero means that the keysym stands for no character.
    return 0;
}

uint32_t X11KeyTranslator::keyCodeForKeysym(KeySym keysym) {
    for (const tKeysymCode& named : kNamedKeys) {
        if (named.keysym == keysym) return named.code;
    }
    // The function keysyms are consecutive: XK_F5 - XK_F1 + 1 gives 5.
    if (keysym >= XK_F1 && keysym <= XK_F12) return functionKey(static_cast<int>(keysym - XK_F1) + 1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return eKeypadDigit0 + static_cast<uint32_t>(keysym - XK_KP_0);
    KeySym lower = 0, upper = 0;
    XConvertCase(keysym, &lower, &upper);
    // The upper case form gives a letter one key code in either case: XK_a becomes XK_A, 0x41.
    return characterOf(upper);
}

// The result is one to several bytes long; 0x20AC, for instance, takes three.
std::string X11KeyTranslator::utf8Of(uint32_t character) {
    std::string text;
    GP::Utf8::append(text, character);
    return text;
}

tKeyInput X11KeyTranslator::translate(const XKeyEvent& event) const {
    tKeyInput input;
    input.scanCode = ScanCodesX11::scanCodeOf(event.keycode);
    input.press = event.type == KeyPress;
    // X reports the state from just before the event, so pressing Shift itself arrives without
    // ShiftMask; the role tells which modifier is changing.
    input.modifiersBefore = modifiersOf(event.state);
    // The key without modifiers, except Num Lock, which decides what the keypad keys are.
    KeySym keysym = NoSymbol;
    unsigned consumed = 0;
    // With Num Lock on, the keypad's 7 key usually gives XK_KP_7 and so a digit code; with it off,
    // XK_KP_Home and the flagged Home code. If the lookup finds nothing, NoSymbol leads to key
    // code 0. The call requires consumed, but its value is not used.
    XkbLookupKeySym(m_connection.display(), static_cast<KeyCode>(event.keycode),
                    event.state & m_connection.numLockMask(), &consumed, &keysym);
    input.keyCode = keyCodeForKeysym(keysym);
    input.role = roleOf(keysym);
    return input;
}

}  // namespace Orv::UIA::DETAIL
