#include "toolkit/win/preview.h"

#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/qtbridge.h"

#include <algorithm>
#include <cmath>
#include <deque>

struct Preview::Impl
{
    JobSetup setup;
    Fraction zoom = Fraction(0, 1);
    Point offset;
    uint16_t page = 1;
    uint16_t queueSize = 2;
    Link request;
    bool requesting = false;
    struct Page
    {
        uint16_t number;
        bool drawn;
        std::unique_ptr<GDIMetaFile> drawing;
    };
    std::deque<Page> cache;

    Size PrintableTenthMm() const
    {
        const Size paper = setup.GetPaperSize();
        const int32_t m = setup.GetMargin();
        return Size(std::max(1, paper.Width() - 2 * m), std::max(1, paper.Height() - 2 * m));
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
    const Size paper = m_impl->PrintableTenthMm();
    if (m_impl->zoom.GetNumerator() > 0)
        return double(m_impl->zoom) * GetScreenDPI() / 254.0;
    const Size win = Window::GetOutputSizePixel();
    return std::max(
        1e-6, std::min(double(win.Width()) / paper.Width(), double(win.Height()) / paper.Height()));
}

Size Preview::CalcWindowSizePixel(const Size& area) const
{
    const Size paper = m_impl->PrintableTenthMm();
    if (m_impl->zoom.GetNumerator() > 0) {
        const double s = double(m_impl->zoom) * GetScreenDPI() / 254.0;
        return Size(std::min<int32_t>(area.Width(), int32_t(std::lround(paper.Width() * s))),
                    std::min<int32_t>(area.Height(), int32_t(std::lround(paper.Height() * s))));
    }
    // The largest rectangle of the page's shape that fits.
    const double s =
        std::min(double(area.Width()) / paper.Width(), double(area.Height()) / paper.Height());
    return Size(std::max<int32_t>(1, int32_t(paper.Width() * s)),
                std::max<int32_t>(1, int32_t(paper.Height() * s)));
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
    if (!m_impl->requesting)
        return Window::GetOutputSizePixel();
    const int32_t dpi = m_impl->setup.GetResolution();
    const Size t = m_impl->PrintableTenthMm();
    return Size(int32_t((int64_t(t.Width()) * dpi + 127) / 254),
                int32_t((int64_t(t.Height()) * dpi + 127) / 254));
}

void Preview::Paint(const Rectangle&)
{
    Impl& d = *m_impl;
    auto it = std::find_if(d.cache.begin(), d.cache.end(),
                           [&](const Impl::Page& p) { return p.number == d.page; });
    if (it == d.cache.end()) {
        // Record the page as the printer would draw it.
        Impl::Page page{d.page, false, std::make_unique<GDIMetaFile>()};
        page.drawing->ChangePrefMapMode(MapMode(MAP_10TH_MM));
        page.drawing->ChangePrefSize(d.PrintableTenthMm());
        Push();
        ChangeMapMode(MapMode(MAP_PIXEL));
        ChangeClipRegion();
        const int32_t dpi = d.setup.GetResolution();
        QtBridge::SetResolution(*this, dpi, dpi);
        d.requesting = true;
        EnableOutput(false);
        page.drawing->Record(*this);
        page.drawn = d.request.Call(this) != 0;
        page.drawing->Stop();
        EnableOutput(true);
        d.requesting = false;
        QtBridge::SetResolution(*this, 0, 0);
        Pop();
        d.cache.push_back(std::move(page));
        while (d.cache.size() > d.queueSize)
            d.cache.pop_front();
        it = d.cache.end() - 1;
    }
    if (!it->drawn)
        return;
    const double s = PixelsPerTenthMm();
    const Size paper = d.PrintableTenthMm();
    Push();
    ChangeMapMode(MapMode(MAP_PIXEL));
    const Point pos(int32_t(std::lround(-d.offset.X() * s)),
                    int32_t(std::lround(-d.offset.Y() * s)));
    const Size size(int32_t(std::lround(paper.Width() * s)),
                    int32_t(std::lround(paper.Height() * s)));
    it->drawing->Play(*this, pos, size);
    Pop();
}
