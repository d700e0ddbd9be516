/*
 * Gives OutputDevice drawing a QImage to land in and hands its pixels back as a Bitmap. There is
 * no image until SetOutputSizePixel succeeds; before that Erase returns at once and GetBitmap
 * yields an empty bitmap. Code that reads or replaces the image calls FlushImage first, so that
 * drawing the bridge still holds is in the pixels.
 */
#include "toolkit/win/virtualdevice.h"

#include "toolkit/win/qtbridge.h"

#include <QImage>
#include <QPainter>

#include <vector>

struct VirtualDevice::Impl
{
    QImage image;
};

VirtualDevice::VirtualDevice() : OutputDevice(OUTDEV_VIRDEV), m_impl(std::make_unique<Impl>()) {}

VirtualDevice::~VirtualDevice()
{
    QtBridge::SetImageTarget(*this, nullptr);
}

bool VirtualDevice::SetOutputSizePixel(const Size& size, bool erase)
{
    if (size.Width() <= 0 || size.Height() <= 0 || size.Width() > 32767 || size.Height() > 32767)
        return false;
    QImage image(size.Width(), size.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // Has to come before the old pixels are copied and their image is replaced.
    QtBridge::FlushImage(*this);
    image.fill(Qt::white);
    if (!erase && !m_impl->image.isNull()) {
        QPainter p(&image);
        p.drawImage(0, 0, m_impl->image);
    }
    m_impl->image = std::move(image);
    QtBridge::SetImageTarget(*this, &m_impl->image);
    if (erase)
        Erase();
    return true;
}

Size VirtualDevice::GetOutputSizePixel() const
{
    return Size(m_impl->image.width(), m_impl->image.height());
}

void VirtualDevice::Erase()
{
    if (m_impl->image.isNull())
        return;
    Push();
    ChangeClipRegion();
    ChangePen(Pen(PEN_NULL));
    ChangeFillInBrush(GetBackgroundBrush());
    ChangeRasterOp(ROP_OVERPAINT);
    DrawRect(PixelToLogic(Rectangle(Point(0, 0), GetOutputSizePixel())));
    Pop();
}

Bitmap VirtualDevice::GetBitmap(const Point& pos, const Size& size) const
{
    QtBridge::FlushImage(const_cast<VirtualDevice&>(*this));
    const Point p = LogicToPixel(pos);
    const Size s = LogicToPixel(size);
    // Cutting to the image keeps pixel() in range: with a width of 100, a request for 20 columns
    // from x 90 yields 10.
    const QRect r = QRect(p.X(), p.Y(), s.Width(), s.Height()).intersected(m_impl->image.rect());
    if (r.isEmpty())
        return Bitmap();
    std::vector<uint32_t> rgb(size_t(r.width()) * r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            rgb[size_t(y) * r.width() + x] = m_impl->image.pixel(r.x() + x, r.y() + y) & 0xFFFFFFu;
    return Bitmap::FromRgb(r.width(), r.height(), rgb.data());
}
