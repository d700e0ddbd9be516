#pragma once
// How logical coordinates of an output device map to its pixels.
#include "toolkit/tools/fraction.h"
#include "toolkit/tools/pair.h"

#include <cstdint>

/// The Toolkit's map units. The numbers are stored in files (pictures, recorded drawings).
enum MapUnit : uint16_t
{
    MAP_100TH_MM = 0,
    MAP_10TH_MM = 1,
    MAP_MM = 2,
    MAP_CM = 3,
    MAP_1000TH_INCH = 4,
    MAP_100TH_INCH = 5,
    MAP_10TH_INCH = 6,
    MAP_INCH = 7,
    MAP_POINT = 8,
    MAP_TWIP = 9,
    MAP_PIXEL = 10,
    MAP_SYSFONT = 11,
    MAP_APPFONT = 12
};

/// A map mode: unit, origin (in logical units, added to every coordinate before scaling) and an
/// extra scale per axis. pixel = round((logic + origin) * scale * unit size in pixels), where
/// the rounding is to the nearest integer with halves away from zero (see OutputDevice).
/// The default is pixels, origin (0, 0), scales 1/1. Plain value.
class MapMode
{
public:
    MapMode() = default;
    MapMode(MapUnit unit) : m_unit(unit) {}
    MapMode(MapUnit unit, const Point& origin, const Fraction& scaleX, const Fraction& scaleY)
        : m_unit(unit), m_origin(origin), m_scaleX(scaleX), m_scaleY(scaleY)
    {
    }

    MapUnit GetMapUnit() const { return m_unit; }
    void ChangeMapUnit(MapUnit unit) { m_unit = unit; }
    const Point& GetOrigin() const { return m_origin; }
    void ChangeOrigin(const Point& origin) { m_origin = origin; }
    const Fraction& GetScaleX() const { return m_scaleX; }
    const Fraction& GetScaleY() const { return m_scaleY; }
    void ChangeScaleX(const Fraction& scale) { m_scaleX = scale; }
    void ChangeScaleY(const Fraction& scale) { m_scaleY = scale; }

    friend bool operator==(const MapMode& a, const MapMode& b)
    {
        return a.m_unit == b.m_unit && a.m_origin == b.m_origin && a.m_scaleX == b.m_scaleX &&
               a.m_scaleY == b.m_scaleY;
    }
    friend bool operator!=(const MapMode& a, const MapMode& b) { return !(a == b); }

private:
    MapUnit m_unit = MAP_PIXEL;
    Point m_origin;
    Fraction m_scaleX = Fraction(1, 1);
    Fraction m_scaleY = Fraction(1, 1);
};
