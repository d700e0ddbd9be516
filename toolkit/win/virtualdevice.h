#pragma once
// An off-screen drawing surface at the screen resolution.
#include "toolkit/win/bitmap.h"
#include "toolkit/win/outputdevice.h"

#include <memory>

/// An image in memory to draw into, e.g. to compose a picture or to measure text without a
/// window. It starts with no pixels; SetOutputSizePixel gives it some.
class VirtualDevice : public OutputDevice
{
public:
    VirtualDevice();
    ~VirtualDevice() override;

    /// Makes the image the given size; erase fills it with the background brush (else the old
    /// pixels stay where they fit). False when the size is not positive or memory runs out.
    [[nodiscard]] bool SetOutputSizePixel(const Size& size, bool erase = true);
    [[nodiscard]] bool SetOutputSize(const Size& size, bool erase = true)
    {
        return SetOutputSizePixel(LogicToPixel(size), erase);
    }
    Size GetOutputSizePixel() const override;
    /// Fills the whole image with the background brush.
    void Erase();
    /// A copy of the pixels of the rectangle at pos with size (logical units) as a 24-bit
    /// bitmap; empty when nothing of it lies on the image.
    Bitmap GetBitmap(const Point& pos, const Size& size) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
