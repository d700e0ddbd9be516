#pragma once
// A window that shows one printed page, drawn on request.
#include "toolkit/tools/fraction.h"
#include "toolkit/tools/link.h"
#include "toolkit/win/jobsetup.h"
#include "toolkit/win/window.h"

#include <cstdint>
#include <memory>

/// The print preview. It imitates the page of a printer from that printer's job setup. To show
/// the current page it calls the request-page link (with this Preview*): during that call the
/// preview is the printer's page at the resolution the page is shown at (GetOutputSizePixel and
/// the resolution are that page's), so that texts are measured with the font they are shown
/// in; what the handler draws is recorded. A result of 0 means no page was drawn. The last pages
/// (the page queue size) are kept. Paper size, visible size and page offset are in tenths of a
/// millimetre. Zoom 1 is the true size on the screen; zoom 0 shows the whole page at the largest
/// whole resolution that fits into the window.
class Preview : public Window
{
public:
    explicit Preview(Window* parent, WinBits style = 0);
    ~Preview() override;

    void SetJobSetup(const JobSetup& setup);
    bool SetJobSetup(const void* data, uint32_t size);
    const JobSetup& GetJobSetup() const;
    void SetPageQueueSize(uint16_t pages);

    void ChangeZoomFactor(const Fraction& zoom);
    const Fraction& GetZoomFactor() const;
    /// The window size the preview wants within area at the current zoom.
    Size CalcWindowSizePixel(const Size& area) const;
    /// The printable page, tenths of a millimetre.
    Size GetPaperSize() const;
    /// What the window shows of it at the current zoom.
    Size GetVisibleSize() const;
    void ChangePageOffset(const Point& offset);
    const Point& GetPageOffset() const;
    void ChangeCurPage(uint16_t page);
    uint16_t GetCurPage() const;
    void ChangeRequestPageHdl(const Link& link);

    Size GetOutputSizePixel() const override;
    void Paint(const Rectangle& rect) override;

private:
    double PixelsPerTenthMm() const;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
