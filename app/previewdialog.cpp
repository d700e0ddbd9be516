/*
 * Shows one page at a time in a preview window inside the grey area, and keeps zoom, page offset
 * and scroll bars in step. A zoom or a resize runs the same two steps: PlacePreview sizes and
 * centres the window, then UpdateScrollBars compares that new size with the area and derives the
 * page offset. Scrolling goes the other way, from the thumbs to the offset. Page content comes
 * from outside: the preview asks RequestPageHdl, which passes the request on to the installed
 * paint link.
 */
#include "app/previewdialog.h"

#include "resources/resourceids.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/brush.h"
#include "toolkit/win/color.h"
#include "toolkit/win/range.h"

#include <algorithm>

namespace {

// The dialog's layout, pixels.
const int32_t MARGIN = 20;
const int32_t BAR_THICKNESS = 17;
const uint16_t QUEUED_PAGES = 2;

// Zero marks the whole-page mode and is no real factor. It also compares as less than ZOOM_ONE,
// which ZoomOut relies on.
const Fraction WHOLE_PAGE(0, 1);
const Fraction ZOOM_ONE(1, 1);
const Fraction ZOOM_MAX(8, 1);
const Fraction ZOOM_IN_STEP(3, 2);
const Fraction ZOOM_OUT_STEP(2, 3);

bool IsWholePage(const Fraction& zoom)
{
    return zoom.GetNumerator() == 0;
}

} // namespace

PreviewArea::PreviewArea(Window* parent, const ResId& id) : Control(parent, id)
{
    ChangeBackgroundBrush(Brush(Color(COL_GRAY)));
}

PreviewArea::~PreviewArea() = default;

PreviewDialog::PreviewDialog(Window* parent, const void* jobSetup, uint32_t jobSetupSize,
                             uint16_t pageCount)
    : ModalDialog(parent, ResId(DLG_PREVIEW)), m_area(this, ResId(1)), m_vScroll(this, ResId(2)),
      m_hScroll(this, ResId(3)), m_zoomIn(this, ResId(4)), m_zoomOut(this, ResId(5)),
      m_wholePage(this, ResId(7)), m_nextPage(this, ResId(10)), m_prevPage(this, ResId(9)),
      m_cancel(this, ResId(11)), m_pageLabel(this, ResId(12)), m_pageText(this, ResId(13)),
      m_pageCount(pageCount), m_zoom(WHOLE_PAGE), m_preview(&m_area, 0)
{
    m_vScroll.ChangeScrollHdl(Link(this, &PreviewDialog::VScrollHdl));
    m_hScroll.ChangeScrollHdl(Link(this, &PreviewDialog::HScrollHdl));
    m_zoomIn.ChangeClickHdl(Link(this, &PreviewDialog::ZoomIn));
    m_zoomOut.ChangeClickHdl(Link(this, &PreviewDialog::ZoomOut));
    m_wholePage.ChangeClickHdl(Link(this, &PreviewDialog::WholePage));
    m_prevPage.ChangeClickHdl(Link(this, &PreviewDialog::PrevPage));
    m_nextPage.ChangeClickHdl(Link(this, &PreviewDialog::NextPage));

    // PlacePreview centres within this size, so it must be known before the first layout; Resize
    // has not stored it, as it returns early until m_ready is set.
    m_areaSize = m_area.GetOutputSizePixel();
    // A block that is no job setup leaves the preview on its default paper.
    if (jobSetup)
        (void)m_preview.SetJobSetup(jobSetup, jobSetupSize);
    m_preview.ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    m_preview.SetPageQueueSize(QUEUED_PAGES);
    m_preview.ChangeRequestPageHdl(Link(this, &PreviewDialog::RequestPageHdl));
    m_ready = true;

    PlacePreview();
    UpdateScrollBars();
    ShowPageText();
    m_preview.Show();
}

PreviewDialog::~PreviewDialog() = default;

Link PreviewDialog::SetPaintLink(const Link& link)
{
    const Link previous = m_paintLink;
    m_paintLink = link;
    return previous;
}

long PreviewDialog::RequestPageHdl(Preview* preview)
{
    return m_paintLink.IsSet() ? m_paintLink.Call(preview) : 0;
}

// ---- Zoom

void PreviewDialog::ApplyZoom(const Fraction& zoom)
{
    // The order matters: the window size is calculated for the zoom the preview holds, and the
    // scroll bars are then judged by that window size.
    m_zoom = zoom;
    m_preview.ChangeZoomFactor(zoom);
    PlacePreview();
    UpdateScrollBars();
}

long PreviewDialog::ZoomIn(Button*)
{
    // From the whole page the steps are 1, 3/2, 9/4, 27/8, 81/16 and 243/32; the next product,
    // 729/64, exceeds the limit and becomes 8.
    Fraction zoom = IsWholePage(m_zoom) ? ZOOM_ONE : m_zoom * ZOOM_IN_STEP;
    if (!zoom.IsValid() || zoom > ZOOM_MAX)
        zoom = ZOOM_MAX;
    // At the limit nothing changes, so a further click does no new layout.
    if (zoom != m_zoom)
        ApplyZoom(zoom);
    return 0;
}

long PreviewDialog::ZoomOut(Button*)
{
    // The way down from 8 does not meet the steps of the way up: it runs 16/3, 32/9, 64/27,
    // 128/81, 256/243, and the next value is below 1 and becomes the whole page. From exactly 1
    // one click is enough.
    Fraction zoom = m_zoom < ZOOM_ONE ? WHOLE_PAGE : m_zoom * ZOOM_OUT_STEP;
    if (!zoom.IsValid() || zoom < ZOOM_ONE)
        zoom = WHOLE_PAGE;
    if (zoom != m_zoom)
        ApplyZoom(zoom);
    return 0;
}

long PreviewDialog::WholePage(Button*)
{
    m_hScroll.Hide();
    m_vScroll.Hide();
    ApplyZoom(WHOLE_PAGE);
    return 0;
}

// ---- Pages and scrolling

long PreviewDialog::NextPage(Button*)
{
    // The page number stops at the last page and does not wrap; m_pageOffset is left as it is, so
    // a zoomed view keeps its stored position.
    if (m_curPage < m_pageCount) {
        ++m_curPage;
        m_preview.ChangeCurPage(m_curPage);
        m_preview.Update();
    }
    ShowPageText();
    return 0;
}

long PreviewDialog::PrevPage(Button*)
{
    if (m_curPage > 1) {
        --m_curPage;
        m_preview.ChangeCurPage(m_curPage);
        m_preview.Update();
    }
    ShowPageText();
    return 0;
}

long PreviewDialog::VScrollHdl(ScrollBar*)
{
    // Both thumbs are read whichever bar moved, which is why HScrollHdl can simply forward to this
    // handler.
    m_pageOffset = Point(m_hScroll.GetThumbPos(), m_vScroll.GetThumbPos());
    m_preview.ChangePageOffset(m_pageOffset);
    m_preview.Update();
    return 0;
}

long PreviewDialog::HScrollHdl(ScrollBar* bar)
{
    return VScrollHdl(bar);
}

void PreviewDialog::ShowPageText()
{
    // The braces are needed: with parentheses this line would declare a function taking an
    // int32_t. Page 3 of 12 reads "3/12".
    String text{int32_t(m_curPage)};
    text.Append('/');
    text.Append(String(int32_t(m_pageCount)));
    m_pageText.SetText(text);
}

// ---- Layout

Size PreviewDialog::PlacePreview()
{
    const Size size = m_preview.CalcWindowSizePixel(m_areaSize);
    // A side that fills the area starts at 0; a shorter one is centred, so a width of 400 in an
    // area of 600 starts at 300 - 200 = 100.
    Point pos(0, 0);
    if (size.Width() < m_areaSize.Width())
        pos.X() = m_areaSize.Width() / 2 - size.Width() / 2;
    if (size.Height() < m_areaSize.Height())
        pos.Y() = m_areaSize.Height() / 2 - size.Height() / 2;
    m_preview.ChangePosPixel(pos);
    m_preview.ChangeSizePixel(size);
    return size;
}

// A bar is needed when the zoomed page fills the area along its side (and so does not fit).
int32_t PreviewDialog::UpdateScrollBar(ScrollBar& bar, bool needed, int32_t pageLength,
                                       int32_t visibleLength)
{
    if (!needed) {
        bar.Hide();
        // A hidden bar must not keep an old thumb, because VScrollHdl reads both bars even when
        // only one is shown.
        bar.ChangeThumbPos(0);
        return 0;
    }
    // The range ends where the far edge of the page comes into view: length 2970 with 1000 visible
    // gives 0 to 1970, line steps of 100 and page steps of 333.
    bar.ChangeRange(Range(0, std::max(0, pageLength - visibleLength)));
    bar.ChangeLineSize(visibleLength / 10);
    bar.ChangePageSize(visibleLength / 3);
    bar.Show();
    return bar.GetThumbPos();
}

void PreviewDialog::UpdateScrollBars()
{
    if (IsWholePage(m_zoom)) {
        m_hScroll.Hide();
        m_vScroll.Hide();
        m_hScroll.ChangeThumbPos(0);
        m_vScroll.ChangeThumbPos(0);
        m_pageOffset = Point(0, 0);
        m_preview.ChangePageOffset(m_pageOffset);
        return;
    }
    const Size page = m_preview.GetPaperSize();
    const Size visible = m_preview.GetVisibleSize();
    // Two measures are in play: window and area are compared in pixels to decide whether a bar is
    // needed, while paper and visible size set the range in the units of the page offset.
    const Size window = m_preview.GetSizePixel();
    const int32_t x = UpdateScrollBar(m_hScroll, window.Width() >= m_areaSize.Width(), page.Width(),
                                      visible.Width());
    const int32_t y = UpdateScrollBar(m_vScroll, window.Height() >= m_areaSize.Height(),
                                      page.Height(), visible.Height());
    m_pageOffset = Point(x, y);
    m_preview.ChangePageOffset(m_pageOffset);
}

// The buttons stand in a column at the right edge, each keeping its height from the resource;
// the area takes the rest, with the scroll bars below and right of it.
void PreviewDialog::Resize()
{
    if (!m_ready)
        return;
    const Size out = GetOutputSizePixel();
    const int32_t buttonWidth = m_zoomIn.GetSizePixel().Width();
    // The zoom-in button's width stands for the whole column: at 800 pixels with a button of 80,
    // the column starts at 700.
    const int32_t x = out.Width() - MARGIN - buttonWidth;
    Window* column[] = {&m_zoomIn,   &m_zoomOut, &m_wholePage, &m_nextPage,
                        &m_prevPage, &m_cancel,  &m_pageLabel};
    for (Window* item : column)
        item->ChangePosPixel(Point(x, item->GetPosPixel().Y()));
    m_pageText.ChangePosPixel(
        Point(x + m_pageLabel.GetSizePixel().Width(), m_pageText.GetPosPixel().Y()));

    // With the same 800 and 80 and a bar 17 wide, this leaves 800 - (80 + 40 + 17 + 10) = 653 for
    // the area.
    const int32_t areaWidth =
        out.Width() - (buttonWidth + 2 * MARGIN + m_vScroll.GetSizePixel().Width() + 10);
    const int32_t areaHeight = out.Height() - 2 * MARGIN;
    m_area.SetPosSizePixel(Point(MARGIN, MARGIN),
                           Size(std::max(0, areaWidth), std::max(0, areaHeight)));
    // Read back after the resize, because the bars, the centring and the scroll test below all use
    // the area's inner size.
    m_areaSize = m_area.GetOutputSizePixel();

    m_hScroll.SetPosSizePixel(Point(MARGIN, out.Height() - MARGIN + 1),
                              Size(m_areaSize.Width(), MARGIN));
    m_vScroll.SetPosSizePixel(Point(m_areaSize.Width() + MARGIN + 3, MARGIN),
                              Size(BAR_THICKNESS, m_areaSize.Height()));
    PlacePreview();
    UpdateScrollBars();
}
