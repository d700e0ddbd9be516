/*
 * Keeps a number as an integer scaled by its decimals and shows it in a Qt double spin box. Apply
 * pushes limits, step and decimals to the box, and SetValue and GetValue convert between the two
 * forms. m_fromCode is raised around these calls so that the modify link does not fire for changes
 * made by the program. Without a spin box GetValue returns the minimum.
 */
#include "toolkit/win/numericfield.h"

#include "toolkit/tools/international.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/resource.h"

#include <QDoubleSpinBox>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QDoubleSpinBox* SpinOf(const Window* w)
{
    return qobject_cast<QDoubleSpinBox*>(QtBridge::GetWidget(w));
}

// Ten to the power of decimals: 3 gives 1000, so a stored 1500 is shown as 1.500.
double Scale(uint16_t decimals)
{
    double s = 1;
    for (uint16_t i = 0; i < decimals; ++i)
        s *= 10;
    return s;
}

} // namespace

NumericField::NumericField(Window* parent, WinBits style) : Control(parent, style, NativeTag())
{
    auto* f = new QDoubleSpinBox(QtBridge::GetClientWidget(parent));
    f->setButtonSymbols((style & WB_SPIN) ? QAbstractSpinBox::UpDownArrows
                                          : QAbstractSpinBox::NoButtons);
    f->setFrame((style & WB_BORDER) != 0);
    QLocale locale =
        International().GetNumDecimalSep() == ',' ? QLocale(QLocale::German) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    f->setLocale(locale);
    f->setKeyboardTracking(true);
    QtBridge::AttachWidget(*this, f, f, false);
    QObject::connect(f, &QDoubleSpinBox::valueChanged, f, [this](double) {
        if (!m_fromCode)
            m_modifyHdl.Call(this);
    });
    Apply();
}

NumericField::NumericField(Window* parent, const ResId& id)
    : NumericField(parent, id, RCK_NUMERICFIELD)
{
}

NumericField::NumericField(Window* parent, const ResId& id, uint16_t kind)
    : NumericField(parent, WinBits(WB_BORDER | WB_SPIN))
{
    const ResControl* entry = parent ? parent->FindResControl(kind, id.GetId()) : nullptr;
    if (!entry)
        return;
    m_decimals = std::min<uint16_t>(entry->decimals, 9);
    // The two limits may come swapped in the resource; ordering them keeps m_min <= m_max, which
    // std::clamp requires.
    m_min = std::min(entry->min, entry->max);
    m_max = std::max(entry->min, entry->max);
    m_step = entry->spinSize > 0 ? entry->spinSize : 1;
    // The limits must be in the box before SetValue puts a value there.
    Apply();
    SetValue(entry->value);
    ImplInit(entry);
}

NumericField::~NumericField() = default;

void NumericField::Apply()
{
    QDoubleSpinBox* f = SpinOf(this);
    if (!f)
        return;
    m_fromCode = true;
    const double s = Scale(m_decimals);
    f->setDecimals(m_decimals);
    f->setRange(m_min / s, m_max / s);
    f->setSingleStep(m_step / s);
    m_fromCode = false;
}

void NumericField::SetValue(int32_t value)
{
    QDoubleSpinBox* f = SpinOf(this);
    if (!f)
        return;
    m_fromCode = true;
    f->setValue(std::clamp(value, m_min, m_max) / Scale(m_decimals));
    m_fromCode = false;
}

int32_t NumericField::GetValue() const
{
    QDoubleSpinBox* f = SpinOf(this);
    if (!f)
        return m_min;
    // interpretText takes over typed text and may emit valueChanged; the flag keeps a getter from
    // calling the modify link.
    const_cast<NumericField*>(this)->m_fromCode = true;
    f->interpretText();
    const_cast<NumericField*>(this)->m_fromCode = false;
    const double v = std::round(f->value() * Scale(m_decimals));
    if (!std::isfinite(v))
        return m_min;
    return std::clamp<int32_t>(int32_t(std::clamp<double>(v, INT32_MIN, INT32_MAX)), m_min, m_max);
}

void NumericField::SetMin(int32_t min)
{
    m_min = min;
    m_max = std::max(m_max, min);
    Apply();
}

void NumericField::SetMax(int32_t max)
{
    m_max = max;
    m_min = std::min(m_min, max);
    Apply();
}

void NumericField::SetSpinSize(int32_t step)
{
    m_step = step > 0 ? step : 1;
    Apply();
}

void NumericField::SetDecimalDigits(uint16_t digits)
{
    // The integer is read under the old digits and set again under the new ones: 254 goes from
    // 2.54 to 25.4 when the digits drop from 2 to 1.
    const int32_t value = GetValue();
    m_decimals = std::min<uint16_t>(digits, 9);
    Apply();
    SetValue(value);
}

void NumericField::SetSuffix(const String& suffix)
{
    if (QDoubleSpinBox* f = SpinOf(this))
        f->setSuffix(QtBridge::ToQString(suffix));
}
