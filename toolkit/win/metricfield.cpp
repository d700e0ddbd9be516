/*
 * Shows a unit as the suffix of a numeric field: the unit, from the dialog resource or from the
 * program, goes through ChangeUnit, which stores it and hands its text to SetSuffix.
 */
#include "toolkit/win/metricfield.h"

#include "toolkit/win/resource.h"

namespace {

const char* UnitText(FieldUnit unit)
{
    switch (unit) {
    case FUNIT_MM:
        return " mm";
    case FUNIT_CM:
        return " cm";
    case FUNIT_M:
        return " m";
    case FUNIT_KM:
        return " km";
    case FUNIT_TWIP:
        return " twip";
    case FUNIT_POINT:
        return " pt";
    case FUNIT_PICA:
        return " pi";
    case FUNIT_INCH:
        return "\"";
    case FUNIT_FOOT:
        return " ft";
    case FUNIT_MILE:
        return " mi";
    default:
        return "";
    }
}

} // namespace

MetricField::MetricField(Window* parent, WinBits style) : NumericField(parent, style) {}

MetricField::MetricField(Window* parent, const ResId& id)
    : NumericField(parent, id, RCK_METRICFIELD)
{
    // The base constructor has already applied the limits and the value; without a parent or an
    // entry the unit stays FUNIT_NONE and no suffix is set.
    if (parent)
        if (const ResControl* entry = parent->FindResControl(RCK_METRICFIELD, id.GetId()))
            ChangeUnit(FieldUnit(entry->unit));
}

MetricField::~MetricField() = default;

void MetricField::ChangeUnit(FieldUnit unit)
{
    m_unit = unit;
    SetSuffix(String(UnitText(unit)));
}
