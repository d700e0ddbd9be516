#pragma once
// A number field with spin buttons.
#include "toolkit/tools/link.h"
#include "toolkit/win/control.h"

#include <cstdint>

/// A number field. Values are integers in the field's units including its decimals: with 2
/// decimals the value 254 shows as 2.54. Values are kept within min .. max; the spin buttons
/// step by the spin size. The modify link is called after the user changed the value (not after
/// SetValue). The decimal separator follows International.
class NumericField : public Control
{
public:
    explicit NumericField(Window* parent, WinBits style = WB_BORDER | WB_SPIN);
    /// The RCK_NUMERICFIELD entry id of the parent dialog (limits, value, step, decimals).
    NumericField(Window* parent, const ResId& id);
    ~NumericField() override;

    void SetValue(int32_t value);
    /// The value shown (what the user typed counts once it reads as a number).
    int32_t GetValue() const;
    void SetMin(int32_t min);
    void SetMax(int32_t max);
    int32_t GetMin() const { return m_min; }
    int32_t GetMax() const { return m_max; }
    void SetSpinSize(int32_t step);
    void SetDecimalDigits(uint16_t digits);
    uint16_t GetDecimalDigits() const { return m_decimals; }
    void ChangeModifyHdl(const Link& link) { m_modifyHdl = link; }

protected:
    NumericField(Window* parent, const ResId& id, uint16_t kind);
    /// The text after the number (a unit).
    void SetSuffix(const String& suffix);

private:
    void Apply();

    Link m_modifyHdl;
    int32_t m_min = 0;
    int32_t m_max = 9999;
    int32_t m_step = 1;
    uint16_t m_decimals = 0;
    bool m_fromCode = false;
};
