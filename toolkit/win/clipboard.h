#pragma once
// The system clipboard: text and the program's own registered formats, with delayed rendering.
#include "toolkit/tools/link.h"
#include "toolkit/tools/string.h"

#include <cstdint>

/// The text format (Windows-1252 text of the program; every plain-text flavour of other
/// programs counts as this format).
constexpr uint32_t FORMAT_STRING = 1;

/// Names of private clipboard formats.
class Exchange
{
public:
    /// The format number of a name (the same name always gives the same number, from 0x100).
    static uint32_t RegisterFormatName(const String& name);
    /// The name of a registered format ("" when unknown).
    static String GetFormatName(uint32_t format);
};

/// Access to the clipboard. CopyRequest announces a format whose data is produced only when
/// some program asks for it: then the request link is called (with this Clipboard*), and the
/// handler reads GetRequestFormat and puts the data with CopyString (or CopyData).
class Clipboard
{
public:
    Clipboard();
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    /// Empties the clipboard.
    static bool Clear();
    /// Adds a format to the announced ones (the first call after other data replaces it).
    bool CopyRequest(uint32_t format);
    uint32_t GetRequestFormat() const;
    void ChangeRequestHdl(const Link& link) { m_requestHdl = link; }
    const Link& GetRequestHdl() const { return m_requestHdl; }

    /// Puts text on the clipboard (during a request: the requested data). Other programs get
    /// it with the platform's line ends: CR and CR LF become LF.
    static bool CopyString(const String& text);
    /// Data of a private format.
    static bool CopyData(const void* data, uint32_t length, uint32_t format);

    /// The formats on the clipboard, in the clipboard's order.
    static uint16_t GetFormatCount();
    static uint32_t GetFormat(uint16_t index);
    static bool HasFormat(uint32_t format);
    /// Bytes of the data in a format; for text the Windows-1252 bytes and the closing zero.
    static uint32_t GetDataLen(uint32_t format);
    /// The clipboard's text as Windows-1252 (characters it cannot hold become '?'); "" when
    /// there is none. The program's own text comes back as it was put; other programs' text
    /// comes with CR line ends (LF and CR LF become CR).
    static String PasteString();
    /// Whether this running program put the clipboard's contents there (not another program,
    /// nor another running copy of this one).
    static bool IsOwner();
    /// Copies at most length bytes of a format's data; returns the bytes copied.
    static uint32_t PasteData(void* buffer, uint32_t length, uint32_t format);

private:
    friend class ClipboardData;
    Link m_requestHdl;
    uint32_t m_requestFormat = 0;
};
