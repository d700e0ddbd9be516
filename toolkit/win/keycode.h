#pragma once
// Toolkit key codes: the key in the low 12 bits, the modifiers above.
#include <cstdint>

// Modifier bits
constexpr uint16_t KEY_CODE = 0x0FFF;
constexpr uint16_t KEY_SHIFT = 0x1000;
constexpr uint16_t KEY_MOD1 = 0x2000; // Ctrl
constexpr uint16_t KEY_MOD2 = 0x4000; // Alt
constexpr uint16_t KEY_MODTYPE = 0x7000;

// Groups and keys
constexpr uint16_t KEYGROUP_NUM = 0x0100;   // KEY_0 .. KEY_9
constexpr uint16_t KEYGROUP_ALPHA = 0x0200; // KEY_A .. KEY_Z
constexpr uint16_t KEYGROUP_FKEYS = 0x0300; // KEY_F1 .. KEY_F24
constexpr uint16_t KEYGROUP_CURSOR = 0x0400;
constexpr uint16_t KEYGROUP_MISC = 0x0500;
constexpr uint16_t KEYGROUP_TYPE = 0x0F00;

constexpr uint16_t KEY_0 = 0x0100;
constexpr uint16_t KEY_9 = 0x0109;
constexpr uint16_t KEY_A = 0x0200;
constexpr uint16_t KEY_Z = 0x0219;
constexpr uint16_t KEY_F1 = 0x0300;
constexpr uint16_t KEY_F2 = 0x0301;
constexpr uint16_t KEY_F3 = 0x0302;
constexpr uint16_t KEY_F4 = 0x0303;
constexpr uint16_t KEY_F5 = 0x0304;
constexpr uint16_t KEY_F6 = 0x0305;
constexpr uint16_t KEY_F7 = 0x0306;
constexpr uint16_t KEY_F8 = 0x0307;
constexpr uint16_t KEY_F9 = 0x0308;
constexpr uint16_t KEY_F10 = 0x0309;
constexpr uint16_t KEY_F11 = 0x030A;
constexpr uint16_t KEY_F12 = 0x030B;
constexpr uint16_t KEY_F24 = 0x0317;
constexpr uint16_t KEY_DOWN = 0x0400;
constexpr uint16_t KEY_UP = 0x0401;
constexpr uint16_t KEY_LEFT = 0x0402;
constexpr uint16_t KEY_RIGHT = 0x0403;
constexpr uint16_t KEY_HOME = 0x0404;
constexpr uint16_t KEY_END = 0x0405;
constexpr uint16_t KEY_PAGEUP = 0x0406;
constexpr uint16_t KEY_PAGEDOWN = 0x0407;
constexpr uint16_t KEY_RETURN = 0x0500;
constexpr uint16_t KEY_ESCAPE = 0x0501;
constexpr uint16_t KEY_TAB = 0x0502;
constexpr uint16_t KEY_BACKSPACE = 0x0503;
constexpr uint16_t KEY_SPACE = 0x0504;
constexpr uint16_t KEY_INSERT = 0x0505;
constexpr uint16_t KEY_DELETE = 0x0506;
constexpr uint16_t KEY_ADD = 0x0507;
constexpr uint16_t KEY_SUBTRACT = 0x0508;
constexpr uint16_t KEY_MULTIPLY = 0x0509;
constexpr uint16_t KEY_DIVIDE = 0x050A;
constexpr uint16_t KEY_POINT = 0x050B;
constexpr uint16_t KEY_COMMA = 0x050C;
constexpr uint16_t KEY_LESS = 0x050D;
constexpr uint16_t KEY_GREATER = 0x050E;
constexpr uint16_t KEY_EQUAL = 0x050F;

/// The standard key functions; menu resources name their accelerators by these numbers.
enum KeyFuncType : uint16_t
{
    KEYFUNC_DONTKNOW = 0,
    KEYFUNC_NEW = 1,
    KEYFUNC_OPEN = 2,
    KEYFUNC_SAVE = 3,
    KEYFUNC_SAVEAS = 4,
    KEYFUNC_PRINT = 5,
    KEYFUNC_CLOSE = 6,
    KEYFUNC_QUIT = 7,
    KEYFUNC_CUT = 8,
    KEYFUNC_COPY = 9,
    KEYFUNC_PASTE = 10,
    KEYFUNC_UNDO = 11,
    KEYFUNC_REDO = 12,
    KEYFUNC_DELETE = 13,
    KEYFUNC_REPEAT = 14,
    KEYFUNC_FIND = 15,
    KEYFUNC_FINDBACKWARD = 16,
    KEYFUNC_PROPERTIES = 17,
    KEYFUNC_FRONT = 18
};

/// A key with its modifiers. Plain value.
class KeyCode
{
public:
    KeyCode() = default;
    /// A full code: key in the low 12 bits, KEY_SHIFT / KEY_MOD1 / KEY_MOD2 above.
    KeyCode(uint16_t fullCode) : m_code(fullCode) {}
    KeyCode(uint16_t code, bool shift, bool mod1, bool mod2)
        : m_code(uint16_t((code & KEY_CODE) | (shift ? KEY_SHIFT : 0) | (mod1 ? KEY_MOD1 : 0) |
                          (mod2 ? KEY_MOD2 : 0)))
    {
    }
    /// The key of a standard function (its first key, e.g. Ctrl+S for Save; 0 when none).
    static KeyCode FromFunction(KeyFuncType function);

    /// The key without modifiers (low 12 bits).
    uint16_t GetCode() const { return m_code & KEY_CODE; }
    uint16_t GetGroup() const { return m_code & KEYGROUP_TYPE; }
    uint16_t GetModifier() const { return m_code & KEY_MODTYPE; }
    uint16_t GetFullCode() const { return m_code; }
    bool IsShift() const { return (m_code & KEY_SHIFT) != 0; }
    bool IsMod1() const { return (m_code & KEY_MOD1) != 0; }
    bool IsMod2() const { return (m_code & KEY_MOD2) != 0; }
    /// The standard function this key serves, KEYFUNC_DONTKNOW when none.
    KeyFuncType GetFunction() const;

    friend bool operator==(const KeyCode& a, const KeyCode& b) { return a.m_code == b.m_code; }
    friend bool operator!=(const KeyCode& a, const KeyCode& b) { return !(a == b); }

private:
    uint16_t m_code = 0;
};
