/*
 * Wraps a QScrollBar and turns its signals into the scroll and end-scroll links. A user's action
 * first arrives as actionTriggered, which records its kind in m_type, then as valueChanged, which
 * computes m_delta from m_lastPos and calls the links. Setters that may move the thumb raise
 * m_fromCode meanwhile, so valueChanged returns at once, and store the new m_lastPos themselves.
 * Without an attached QScrollBar the setters do nothing and the getters return 0 or a default
 * Range.
 */
#include "toolkit/win/scrollbar.h"

#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QScrollBar>

#include <algorithm>

namespace {

QScrollBar* BarOf(const Window* w)
{
    return qobject_cast<QScrollBar*>(QtBridge::GetWidget(w));
}

} // namespace

ScrollBar::ScrollBar(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* b = new QScrollBar((style & WB_HORZ) ? Qt::Horizontal : Qt::Vertical,
                             QtBridge::GetClientWidget(parent));
    b->setTracking((style & WB_DRAG) != 0);
    // Qt starts with 0 to 99; here the thumb can't move until ChangeRange is called.
    b->setRange(0, 0);
    QtBridge::AttachWidget(*this, b, b, false);
    // Qt emits this before it sets the new value, so m_type is already right when valueChanged
    // calls the links.
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            m_type = SCROLL_LINEDOWN;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            m_type = SCROLL_LINEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            m_type = SCROLL_PAGEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            m_type = SCROLL_PAGEUP;
            break;
        case QAbstractSlider::SliderMove:
            m_type = SCROLL_DRAG;
            break;
        default:
            m_type = SCROLL_SET;
            break;
        }
    });
    QObject::connect(b, &QAbstractSlider::valueChanged, b, [this](int value) {
        if (m_fromCode)
            return;
        m_delta = value - m_lastPos;
        // Stored before the links are called, so a handler may call ChangeThumbPos without its new
        // m_lastPos being overwritten afterwards.
        m_lastPos = value;
        m_scrollHdl.Call(this);
        // A line or page step is over at once; during a drag the end-scroll link waits for
        // sliderReleased.
        if (!m_dragging)
            m_endScrollHdl.Call(this);
    });
    QObject::connect(b, &QAbstractSlider::sliderPressed, b, [this] { m_dragging = true; });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [this] {
        m_dragging = false;
        m_endScrollHdl.Call(this);
    });
}

// The entry's style is looked up here because the orientation is fixed when the widget is created;
// without an entry the bar is vertical.
ScrollBar::ScrollBar(Window* parent, const ResId& id)
    : ScrollBar(parent, parent && parent->FindResControl(RCK_SCROLLBAR, id.GetId())
                            ? parent->FindResControl(RCK_SCROLLBAR, id.GetId())->bits | WB_DRAG
                            : WB_VERT | WB_DRAG)
{
    const ResControl* entry = parent ? parent->FindResControl(RCK_SCROLLBAR, id.GetId()) : nullptr;
    if (!entry)
        return;
    // The range must come first: ChangeThumbPos clamps to the current range, so with the initial 0
    // to 0 a value of 40 would end up as 0.
    ChangeRange(Range(entry->min, entry->max));
    ChangeThumbPos(entry->value);
    ImplInit(entry);
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::ChangeRange(const Range& range)
{
    QScrollBar* b = BarOf(this);
    if (!b)
        return;
    Range r = range;
    // Qt makes the minimum the only legal value when the bounds are reversed, so (100, 0) is
    // turned into 0 to 100 first.
    r.Justify();
    m_fromCode = true;
    b->setRange(r.Min(), r.Max());
    // Shrinking the range can move the thumb, say from 80 to 50; storing 50 keeps that jump out of
    // the next m_delta.
    m_lastPos = b->value();
    m_fromCode = false;
}

Range ScrollBar::GetRange() const
{
    QScrollBar* b = BarOf(this);
    return b ? Range(b->minimum(), b->maximum()) : Range();
}

void ScrollBar::ChangeThumbPos(int32_t pos)
{
    QScrollBar* b = BarOf(this);
    if (!b)
        return;
    m_fromCode = true;
    b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
    m_lastPos = b->value();
    m_fromCode = false;
}

int32_t ScrollBar::GetThumbPos() const
{
    QScrollBar* b = BarOf(this);
    return b ? b->value() : 0;
}

void ScrollBar::ChangeLineSize(int32_t size)
{
    if (QScrollBar* b = BarOf(this))
        b->setSingleStep(std::max(1, size));
}

int32_t ScrollBar::GetLineSize() const
{
    QScrollBar* b = BarOf(this);
    return b ? b->singleStep() : 0;
}

void ScrollBar::ChangePageSize(int32_t size)
{
    if (QScrollBar* b = BarOf(this))
        b->setPageStep(std::max(1, size));
}

int32_t ScrollBar::GetPageSize() const
{
    QScrollBar* b = BarOf(this);
    return b ? b->pageStep() : 0;
}

void ScrollBar::ChangeVisibleSize(int32_t size)
{
    // Zero or a negative size leaves the page size as it is.
    if (size > 0)
        ChangePageSize(size);
}

void ScrollBar::DoScrollAction(ScrollType type, int32_t pos)
{
    QScrollBar* b = BarOf(this);
    if (!b)
        return;
    switch (type) {
    case SCROLL_LINEUP:
        b->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case SCROLL_LINEDOWN:
        b->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case SCROLL_PAGEUP:
        b->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case SCROLL_PAGEDOWN:
        b->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        // setValue emits no actionTriggered, so the type is set by hand. With range 0 to 100 and
        // the thumb at 30, pos 150 gives value 100 and delta 70; if the clamped position equals
        // the current one, no link is called.
        m_type = type;
        b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
        break;
    }
}
