#include "toolkit/win/keycode.h"

namespace {

// The keys of the standard functions, first the main one. Both the desktop's common keys and
// the older CUA keys (Shift+Del, Ctrl+Ins, Shift+Ins) are accepted.
struct FunctionKey
{
    KeyFuncType function;
    uint16_t code;
};

const FunctionKey FUNCTION_KEYS[] = {
    {KEYFUNC_NEW, KEY_MOD1 | (KEY_A + 13)},  // Ctrl+N
    {KEYFUNC_OPEN, KEY_MOD1 | (KEY_A + 14)}, // Ctrl+O
    {KEYFUNC_SAVE, KEY_MOD1 | (KEY_A + 18)}, // Ctrl+S
    {KEYFUNC_SAVEAS, KEY_F12},
    {KEYFUNC_PRINT, KEY_MOD1 | (KEY_A + 15)}, // Ctrl+P
    {KEYFUNC_CLOSE, KEY_MOD1 | KEY_F4},
    {KEYFUNC_QUIT, KEY_MOD2 | KEY_F4},
    {KEYFUNC_QUIT, KEY_MOD1 | (KEY_A + 16)}, // Ctrl+Q
    {KEYFUNC_CUT, KEY_MOD1 | (KEY_A + 23)},  // Ctrl+X
    {KEYFUNC_CUT, KEY_SHIFT | KEY_DELETE},
    {KEYFUNC_COPY, KEY_MOD1 | (KEY_A + 2)}, // Ctrl+C
    {KEYFUNC_COPY, KEY_MOD1 | KEY_INSERT},
    {KEYFUNC_PASTE, KEY_MOD1 | (KEY_A + 21)}, // Ctrl+V
    {KEYFUNC_PASTE, KEY_SHIFT | KEY_INSERT},
    {KEYFUNC_UNDO, KEY_MOD1 | (KEY_A + 25)}, // Ctrl+Z
    {KEYFUNC_UNDO, KEY_MOD2 | KEY_BACKSPACE},
    {KEYFUNC_REDO, KEY_MOD1 | (KEY_A + 24)}, // Ctrl+Y
    {KEYFUNC_DELETE, KEY_DELETE},
    {KEYFUNC_REPEAT, KEY_MOD1 | KEY_SHIFT | (KEY_A + 24)},
    {KEYFUNC_FIND, KEY_MOD1 | (KEY_A + 5)}, // Ctrl+F
    {KEYFUNC_FINDBACKWARD, KEY_MOD1 | KEY_SHIFT | (KEY_A + 5)},
    {KEYFUNC_PROPERTIES, KEY_MOD2 | KEY_RETURN},
    {KEYFUNC_FRONT, KEY_MOD1 | KEY_SHIFT | (KEY_A + 22)},
};

} // namespace

KeyCode KeyCode::FromFunction(KeyFuncType function)
{
    for (const FunctionKey& key : FUNCTION_KEYS)
        if (key.function == function)
            return KeyCode(key.code);
    return KeyCode();
}

KeyFuncType KeyCode::GetFunction() const
{
    for (const FunctionKey& key : FUNCTION_KEYS)
        if (key.code == m_code)
            return key.function;
    return KEYFUNC_DONTKNOW;
}
