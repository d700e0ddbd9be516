#pragma once
// File Preview: the pages Print would produce, in a modal dialog that fills the screen.
#include "toolkit/tools/fraction.h"
#include "toolkit/tools/link.h"
#include "toolkit/tools/pair.h"
#include "toolkit/win/button.h"
#include "toolkit/win/control.h"
#include "toolkit/win/fixedtext.h"
#include "toolkit/win/modaldialog.h"
#include "toolkit/win/preview.h"
#include "toolkit/win/scrollbar.h"

#include <cstdint>

/// The grey area of the preview dialog that holds the preview window.
class PreviewArea : public Control
{
public:
    PreviewArea(Window* parent, const ResId& id);
    ~PreviewArea() override;
};

/// Dialog 5000. Its Preview window imitates the printer of the job setup it is given and has
/// its pages drawn by the paint link (called with the Preview*; non-zero when it drew the
/// page). The user zooms (whole page, then 1, 3/2, 9/4 ... up to 8), scrolls a zoomed page,
/// steps from page to page and reads "current/count". Zoom, page offset and page start at
/// whole page, (0, 0) and 1 on every opening; the page count is fixed when it is made.
class PreviewDialog : public ModalDialog
{
public:
    /// jobSetup: a job-setup block of the printer (Printer::GetJobSetup), read here and not
    /// kept; pageCount: the pages the sheet prints on that printer.
    PreviewDialog(Window* parent, const void* jobSetup, uint32_t jobSetupSize, uint16_t pageCount);
    ~PreviewDialog() override;

    /// Installs the handler that draws a page; returns the previous one.
    Link SetPaintLink(const Link& link);
    /// The preview wants its current page: the paint link's result, 0 without one.
    long RequestPageHdl(Preview* preview);

    // Button and scroll-bar handlers
    long ZoomIn(Button* button);
    long ZoomOut(Button* button);
    long WholePage(Button* button);
    long NextPage(Button* button);
    long PrevPage(Button* button);
    long VScrollHdl(ScrollBar* bar);
    long HScrollHdl(ScrollBar* bar);

    /// Sizes the preview for the zoom and centres it in the area; returns its new size.
    Size PlacePreview();
    /// Shows the scroll bars that a zoomed page needs, sets their ranges and the page offset.
    void UpdateScrollBars();
    /// The page text: current page, "/", page count.
    void ShowPageText();

    void Resize() override;
    void Move() override {}

    // What tests read
    uint16_t GetCurPage() const { return m_curPage; }
    uint16_t GetPageCount() const { return m_pageCount; }
    /// 0 for the whole page.
    const Fraction& GetZoom() const { return m_zoom; }
    const Point& GetPageOffset() const { return m_pageOffset; }
    Preview& GetPreview() { return m_preview; }
    PreviewArea& GetArea() { return m_area; }
    ScrollBar& GetVScrollBar() { return m_vScroll; }
    ScrollBar& GetHScrollBar() { return m_hScroll; }
    PushButton& GetZoomInButton() { return m_zoomIn; }
    PushButton& GetZoomOutButton() { return m_zoomOut; }
    PushButton& GetWholePageButton() { return m_wholePage; }
    PushButton& GetNextPageButton() { return m_nextPage; }
    PushButton& GetPrevPageButton() { return m_prevPage; }
    CancelButton& GetCancelButton() { return m_cancel; }
    const FixedText& GetPageText() const { return m_pageText; }

private:
    void ApplyZoom(const Fraction& zoom);
    /// One scroll bar for one side of the page; returns its thumb.
    static int32_t UpdateScrollBar(ScrollBar& bar, bool needed, int32_t pageLength,
                                   int32_t visibleLength);

    PreviewArea m_area;
    ScrollBar m_vScroll;
    ScrollBar m_hScroll;
    PushButton m_zoomIn;
    PushButton m_zoomOut;
    PushButton m_wholePage;
    PushButton m_nextPage;
    PushButton m_prevPage;
    CancelButton m_cancel;
    FixedText m_pageLabel;
    FixedText m_pageText;
    uint16_t m_curPage = 1;
    uint16_t m_pageCount;
    Fraction m_zoom;    // 0: the whole page
    Point m_pageOffset; // tenths of a millimetre into the page
    Size m_areaSize;    // pixels
    Link m_paintLink;
    Preview m_preview;    // a child of the area
    bool m_ready = false; // Resize before the constructor is done lays out nothing
};
