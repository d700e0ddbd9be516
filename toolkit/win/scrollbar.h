#pragma once
// A scroll bar.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"
#include "toolkit/win/range.h"

#include <cstdint>

/// What the user did last.
enum ScrollType : uint16_t
{
    SCROLL_DONTKNOW = 0,
    SCROLL_LINEUP = 1,
    SCROLL_LINEDOWN = 2,
    SCROLL_PAGEUP = 3,
    SCROLL_PAGEDOWN = 4,
    SCROLL_DRAG = 5,
    SCROLL_SET = 6
};

/// A scroll bar over a range (WB_HORZ or WB_VERT; WB_DRAG: the scroll link follows a dragged
/// thumb, else it fires when the thumb is let go). The scroll link is called after every change
/// the user makes, the end-scroll link when the user's action is over; moving the thumb from
/// code (ChangeThumbPos, ChangeRange) calls neither. The thumb is kept within the range.
class ScrollBar : public Control
{
public:
    explicit ScrollBar(Window* parent, WinBits style = WB_VERT | WB_DRAG);
    /// The RCK_SCROLLBAR entry id of the parent dialog.
    ScrollBar(Window* parent, const ResId& id);
    ~ScrollBar() override;

    void ChangeRange(const Range& range);
    Range GetRange() const;
    void ChangeThumbPos(int32_t pos);
    int32_t GetThumbPos() const;
    void ChangeLineSize(int32_t size);
    int32_t GetLineSize() const;
    void ChangePageSize(int32_t size);
    int32_t GetPageSize() const;
    /// How many positions the thumb shows (its length); 0: the page size.
    void ChangeVisibleSize(int32_t size);
    ScrollType GetType() const { return m_type; }
    /// The distance the last user action moved the thumb.
    int32_t GetDelta() const { return m_delta; }

    void ChangeScrollHdl(const Link& link) { m_scrollHdl = link; }
    void ChangeEndScrollHdl(const Link& link) { m_endScrollHdl = link; }

    /// Does what the user's action would do: moves by a line or a page, or to pos (SCROLL_DRAG
    /// and SCROLL_SET), and calls the links. For tests and keyboard handling.
    void DoScrollAction(ScrollType type, int32_t pos = 0);

private:
    Link m_scrollHdl;
    Link m_endScrollHdl;
    ScrollType m_type = SCROLL_DONTKNOW;
    int32_t m_delta = 0;
    int32_t m_lastPos = 0;
    bool m_fromCode = false;
    bool m_dragging = false;
};
