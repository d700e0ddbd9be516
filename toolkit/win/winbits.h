#pragma once
// Window style bits. Several bits mean different things for different kinds of window, as
// the program's resources and calls use them; unknown bits are ignored.
#include <cstdint>

using WinBits = uint32_t;

// Any window
constexpr WinBits WB_BORDER = 0x0001; // a thin border (controls)
constexpr WinBits WB_CLIPCHILDREN =
    0x0002;                            // own drawing never covers child windows (always so here)
constexpr WinBits WB_TABSTOP = 0x0004; // reachable with Tab in a dialog
// Frames and dialogs
constexpr WinBits WB_MOVEABLE = 0x0010;
constexpr WinBits WB_SIZEABLE = 0x0020;
constexpr WinBits WB_MINABLE = 0x0040;
constexpr WinBits WB_MAXABLE = 0x0080;
constexpr WinBits WB_CLOSEABLE = 0x0100;
constexpr WinBits WB_APP = 0x0400;
constexpr WinBits WB_STDMODAL = 0x0024; // the print and file dialogs' style
// Text controls (Edit, FixedText) and buttons
constexpr WinBits WB_LEFT = 0x0100;
constexpr WinBits WB_CENTER = 0x0200;
constexpr WinBits WB_RIGHT = 0x0400;
constexpr WinBits WB_READONLY = 0x0800;
constexpr WinBits WB_PASSWORD = 0x8000;
// Dialog items from resources
constexpr WinBits WB_GROUP = 0x00010000;     // starts a new group (radio buttons)
constexpr WinBits WB_DEFBUTTON = 0x00020000; // the default push button
constexpr WinBits WB_CHECKED = 0x00040000;   // a radio button or check box initially on
constexpr WinBits WB_SPIN = 0x00080000;      // numeric fields with spin buttons
constexpr WinBits WB_DISABLED = 0x00100000;  // the item starts disabled
constexpr WinBits WB_SORT = 0x00200000;      // list boxes keep their entries sorted
constexpr WinBits WB_VSCROLL = 0x00400000;   // list boxes and multi-line edits
// Scroll bars
constexpr WinBits WB_HORZ = 0x1000;
constexpr WinBits WB_VERT = 0x2000;
constexpr WinBits WB_DRAG = 0x4000; // the thumb moves the view while it is dragged
// Message boxes: buttons and default button
constexpr WinBits WB_OK = 0x0010;
constexpr WinBits WB_OK_CANCEL = 0x0020;
constexpr WinBits WB_YES_NO = 0x0040;
constexpr WinBits WB_YES_NO_CANCEL = 0x0080;
constexpr WinBits WB_RETRY_CANCEL = 0x0100;
constexpr WinBits WB_DEF_OK = 0x0200;
constexpr WinBits WB_DEF_CANCEL = 0x0400;
constexpr WinBits WB_DEF_RETRY = 0x0800;
constexpr WinBits WB_DEF_YES = 0x1000;
constexpr WinBits WB_DEF_NO = 0x2000;
// File dialogs
constexpr WinBits WB_OPEN = 0x1000;
constexpr WinBits WB_SAVEAS = 0x2000;
