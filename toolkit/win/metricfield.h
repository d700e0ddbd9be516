#pragma once
// A length field: a number with a unit.
#include "toolkit/win/numericfield.h"

/// The Toolkit's field units; the number is stored in resources.
enum FieldUnit : uint16_t
{
    FUNIT_NONE = 0,
    FUNIT_MM = 1,
    FUNIT_CM = 2,
    FUNIT_M = 3,
    FUNIT_KM = 4,
    FUNIT_TWIP = 5,
    FUNIT_POINT = 6,
    FUNIT_PICA = 7,
    FUNIT_INCH = 8,
    FUNIT_FOOT = 9,
    FUNIT_MILE = 10,
    FUNIT_CUSTOM = 11
};

/// A NumericField that shows its unit after the number. Changing the unit changes only what
/// is shown; the program sets the value in the new unit.
class MetricField : public NumericField
{
public:
    explicit MetricField(Window* parent, WinBits style = WB_BORDER | WB_SPIN);
    /// The RCK_METRICFIELD entry id of the parent dialog (its unit field is a FieldUnit).
    MetricField(Window* parent, const ResId& id);
    ~MetricField() override;

    void ChangeUnit(FieldUnit unit);
    FieldUnit GetUnit() const { return m_unit; }

private:
    FieldUnit m_unit = FUNIT_NONE;
};
