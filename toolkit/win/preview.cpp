/*
 * Shows one page in a window by having the request link draw it into a metafile and playing that
 * back. Paint derives a resolution from the zoom or the window size, looks for the page in a short
 * queue of recordings and calls the link only when none matches. During that call the preview
 * takes the size of the page instead of the window and puts out no pixels. A new setup or link
 * empties the queue, while zoom, offset and page number just repaint.
 */
#include "toolkit/win/preview.h"

#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/qtbridge.h"

#include <algorithm>
#include <cmath>
#include <deque>

struct Preview::Impl
{
    JobSetup setup;
    // 0 means that the page is fitted into the window.
    Fraction zoom = Fraction(0, 1);
    Point offset;
    uint16_t page = 1;
    uint16_t queueSize = 2;
    Link request;
    bool requesting = false;
    int32_t requestDpi = 0; // the resolution of the page being drawn
    struct Page
    {
        uint16_t number;
        int32_t dpi;
        bool drawn;
        std::unique_ptr<GDIMetaFile> drawing;
    };
    // Oldest recording first; a hit does not move its entry, so pages leave in the order they were
    // recorded.
    std::deque<Page> cache;

    Size PrintableTenthMm() const { return setup.GetPrintableSize(); }
    /// The page's pixels at a resolution, rounded as a printer of that resolution has them.
    Size PagePixels(int32_t dpi) const
    {
        // An inch has 254 tenths of a millimetre, and adding 127 rounds to nearest: 2100 at 96 dpi
        // gives 201727 / 254 = 794 pixels. The 64-bit product cannot overflow.
        const Size t = PrintableTenthMm();
        return Size(int32_t((int64_t(t.Width()) * dpi + 127) / 254),
                    int32_t((int64_t(t.Height()) * dpi + 127) / 254));
    }
    /// The whole resolution the page is shown at: the zoom's, or the largest at which the whole
    /// page fits into window. The page is drawn at that resolution, so that a text is measured
    /// with the very font it is drawn in and takes the room on screen it takes on paper.
    int32_t ShownDpi(const Size& window) const
    {
        if (zoom.GetNumerator() > 0)
            return std::max<int32_t>(
                1, int32_t(std::lround(double(zoom) * OutputDevice::GetScreenDPI())));
        const Size t = PrintableTenthMm();
        // This estimate rounds down, while PagePixels rounds to nearest, so a higher resolution
        // may still fit and the loop below tries it. A side of 100 in 10 pixels starts at 25 dpi
        // and ends at 26.
        int32_t dpi = int32_t(std::min(int64_t(window.Width()) * 254 / t.Width(),
                                       int64_t(window.Height()) * 254 / t.Height()));
        dpi = std::max<int32_t>(1, dpi);
        auto fits = [&](int32_t d) {
            const Size px = PagePixels(d);
            return px.Width() <= window.Width() && px.Height() <= window.Height();
        };
        while (fits(dpi + 1))
            ++dpi;
        return dpi;
    }
};

Preview::Preview(Window* parent, WinBits style)
    : Window(parent, style), m_impl(std::make_unique<Impl>())
{
    ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
}

Preview::~Preview() = default;

void Preview::SetJobSetup(const JobSetup& setup)
{
    m_impl->setup = setup;
    m_impl->cache.clear();
    Invalidate();
}

bool Preview::SetJobSetup(const void* data, uint32_t size)
{
    JobSetup setup;
    // Reading into a local setup leaves the current one and the queue untouched when the data is
    // rejected.
    if (!setup.Read(data, size))
        return false;
    SetJobSetup(setup);
    return true;
}

const JobSetup& Preview::GetJobSetup() const
{
    return m_impl->setup;
}

void Preview::SetPageQueueSize(uint16_t pages)
{
    // At least one, because Paint uses the last queue entry after trimming. A smaller size takes
    // effect at the next recording.
    m_impl->queueSize = pages ? pages : 1;
}

void Preview::ChangeZoomFactor(const Fraction& zoom)
{
    m_impl->zoom = zoom.IsValid() && zoom.GetNumerator() > 0 ? zoom : Fraction(0, 1);
    Invalidate();
}

const Fraction& Preview::GetZoomFactor() const
{
    return m_impl->zoom;
}

double Preview::PixelsPerTenthMm() const
{
    return m_impl->ShownDpi(Window::GetOutputSizePixel()) / 254.0;
}

Size Preview::CalcWindowSizePixel(const Size& area) const
{
    const Size page = m_impl->PagePixels(m_impl->ShownDpi(area));
    // A page zoomed beyond the area is cut to it, and the result is at least one pixel each way.
    return Size(std::clamp<int32_t>(page.Width(), 1, std::max(1, area.Width())),
                std::clamp<int32_t>(page.Height(), 1, std::max(1, area.Height())));
}

Size Preview::GetPaperSize() const
{
    return m_impl->PrintableTenthMm();
}

Size Preview::GetVisibleSize() const
{
    const Size win = Window::GetOutputSizePixel();
    const double s = PixelsPerTenthMm();
    return Size(int32_t(win.Width() / s), int32_t(win.Height() / s));
}

void Preview::ChangePageOffset(const Point& offset)
{
    m_impl->offset = offset;
    Invalidate();
}

const Point& Preview::GetPageOffset() const
{
    return m_impl->offset;
}

void Preview::ChangeCurPage(uint16_t page)
{
    m_impl->page = page;
    Invalidate();
}

uint16_t Preview::GetCurPage() const
{
    return m_impl->page;
}

void Preview::ChangeRequestPageHdl(const Link& link)
{
    m_impl->request = link;
    m_impl->cache.clear();
}

Size Preview::GetOutputSizePixel() const
{
    // The link sees the page's size here, so code that needs the real window calls
    // Window::GetOutputSizePixel explicitly.
    if (!m_impl->requesting)
        return Window::GetOutputSizePixel();
    return m_impl->PagePixels(m_impl->requestDpi);
}

void Preview::Paint(const Rectangle&)
{
    Impl& d = *m_impl;
    const int32_t dpi = d.ShownDpi(Window::GetOutputSizePixel());
    auto it = std::find_if(d.cache.begin(), d.cache.end(),
                           [&](const Impl::Page& p) { return p.number == d.page && p.dpi == dpi; });
    Push();
    ChangeMapMode(MapMode(MAP_PIXEL));
    ChangeClipRegion();
    QtBridge::SetResolution(*this, dpi, dpi);
    if (it == d.cache.end()) {
        // Record the page as a printer of the shown resolution would draw it.
        Impl::Page page{d.page, dpi, false, std::make_unique<GDIMetaFile>()};
        page.drawing->ChangePrefMapMode(MapMode(MAP_10TH_MM));
        page.drawing->ChangePrefSize(d.PrintableTenthMm());
        d.requesting = true;
        d.requestDpi = dpi;
        EnableOutput(false);
        // This inner pair undoes whatever attributes the link changes before the page is played.
        // It lies outside Record and Stop, so it is not part of the recording.
        Push();
        page.drawing->Record(*this);
        // When the link returns 0 the page is queued all the same: it stays blank and is not
        // requested again while its entry lasts.
        page.drawn = d.request.Call(this) != 0;
        page.drawing->Stop();
        Pop();
        EnableOutput(true);
        d.requesting = false;
        d.cache.push_back(std::move(page));
        while (d.cache.size() > d.queueSize)
            d.cache.pop_front();
        // Adding to the deque invalidated the iterator; the new page is at the back, where
        // trimming does not reach it.
        it = d.cache.end() - 1;
    }
    if (it->drawn) {
        // Played at the resolution it was recorded at: only moved, never scaled.
        const double s = dpi / 254.0;
        // A positive offset moves the page left and up: 254 at 96 dpi shifts it by -96 pixels.
        const Point pos(int32_t(std::lround(-d.offset.X() * s)),
                        int32_t(std::lround(-d.offset.Y() * s)));
        it->drawing->Play(*this, pos, d.PagePixels(dpi));
    }
    QtBridge::SetResolution(*this, 0, 0);
    Pop();
}
