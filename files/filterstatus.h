#pragma once
// The status window of a file filter, seen from the filter.
#include "toolkit/tools/pair.h"

class Font;
class String;

/// What a filter needs of its status window: one line of text, showing and hiding, and the
/// screen measurements the formats take from the window (the size of "X" in a font, the
/// resolution for sizes stored in tenths of a millimetre). This base class is a window that is
/// never seen: its text operations do nothing and it measures with fixed numbers, so that the
/// filters run (and are tested) without a window system. The window layer derives the real
/// status window from it. The filter does not own it.
class FilterStatus
{
public:
    FilterStatus() = default;
    virtual ~FilterStatus() = default;
    FilterStatus(const FilterStatus&) = delete;
    FilterStatus& operator=(const FilterStatus&) = delete;

    // The status window
    virtual void SetText(const String& text);
    virtual void Show();
    virtual void Hide();

    /// Called now and then while a filter reads or writes a long file (every few rows, records
    /// or cells), so that a window can let the message loop run. Here: nothing.
    virtual void Pulse();

    // Measurements, in pixels of the screen
    /// The size of the text "X" in font, or in the status window's own font when font is
    /// nullptr. Here: 8 x 16 for the window's font; for a font of height h (pixels) its given
    /// width, or 3/5 h when it has none, and h high.
    virtual Size GetTextSizeX(const Font* font) const;
    /// Dots per inch of the screen, each way. Here: 96 x 96.
    virtual Size GetResolution() const;

    /// A shared status of this base class, for filters built without one.
    static FilterStatus& GetHidden();
};
