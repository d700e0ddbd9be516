#pragma once
// Message boxes: a text, a symbol and a row of standard buttons, run modally.
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/winbits.h"

#include <cstdint>

class Window;

/// The values Execute returns.
enum MessBoxResult : int16_t
{
    RET_CANCEL = 0,
    RET_OK = 1,
    RET_YES = 2,
    RET_NO = 3,
    RET_RETRY = 4
};

/// A message box. Buttons and default button come from the style bits (WB_OK, WB_OK_CANCEL,
/// WB_YES_NO, WB_YES_NO_CANCEL, WB_RETRY_CANCEL; WB_DEF_OK ... WB_DEF_NO). SetText sets the
/// title; the message is SetMessText. Closing the box without a button gives RET_CANCEL (RET_NO
/// for a box without a Cancel button). Execute goes through the interaction hook.
class MessBox
{
public:
    MessBox(Window* parent, WinBits style, const String& title, const String& message);
    /// The program's message box resource (any kind); an empty box with OK when missing.
    MessBox(Window* parent, const ResId& id);
    virtual ~MessBox();
    MessBox(const MessBox&) = delete;
    MessBox& operator=(const MessBox&) = delete;

    [[nodiscard]] int16_t Execute();

    void SetText(const String& title)
    {
        m_title = title;
        m_titleIsPath = false;
    }
    /// A title that is a file path (the system's bytes): shown as the name reads.
    void SetPathText(const String& path)
    {
        m_title = path;
        m_titleIsPath = true;
    }
    const String& GetText() const { return m_title; }
    void SetMessText(const String& message) { m_message = message; }
    const String& GetMessText() const { return m_message; }
    WinBits GetStyle() const { return m_style; }
    /// RBK_INFO, RBK_WARNING, RBK_ERROR or RBK_QUERY.
    uint16_t GetBoxKind() const { return m_kind; }
    uint16_t GetResId() const { return m_resId; }

protected:
    MessBox(Window* parent, uint16_t kind, WinBits style, const String& message);
    MessBox(Window* parent, uint16_t kind, const ResId& id);

private:
    Window* m_parent = nullptr;
    uint16_t m_kind = 0;
    uint16_t m_resId = 0;
    WinBits m_style = WB_OK;
    String m_title;
    bool m_titleIsPath = false;
    String m_message;
};

/// An information box (OK unless the style says otherwise).
class InfoBox : public MessBox
{
public:
    InfoBox(Window* parent, const String& message) : MessBox(parent, 0, WB_OK | WB_DEF_OK, message)
    {
    }
    InfoBox(Window* parent, WinBits style, const String& message)
        : MessBox(parent, 0, style, message)
    {
    }
    InfoBox(Window* parent, const ResId& id) : MessBox(parent, 0, id) {}
};

class WarningBox : public MessBox
{
public:
    WarningBox(Window* parent, WinBits style, const String& message)
        : MessBox(parent, 1, style, message)
    {
    }
    WarningBox(Window* parent, const ResId& id) : MessBox(parent, 1, id) {}
};

class ErrorBox : public MessBox
{
public:
    ErrorBox(Window* parent, WinBits style, const String& message)
        : MessBox(parent, 2, style, message)
    {
    }
    ErrorBox(Window* parent, const ResId& id) : MessBox(parent, 2, id) {}
};

class QueryBox : public MessBox
{
public:
    QueryBox(Window* parent, WinBits style, const String& message)
        : MessBox(parent, 3, style, message)
    {
    }
    QueryBox(Window* parent, const ResId& id) : MessBox(parent, 3, id) {}
};
