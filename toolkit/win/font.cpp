/*
 * Defines when two font descriptions count as equal.
 */
#include "toolkit/win/font.h"

bool Font::operator==(const Font& other) const
{
    // Even attributes without visible effect count, such as the fill colour of a transparent font.
    // A new field must be added here, or fonts differing only in it compare equal.
    return m_name == other.m_name && m_size == other.m_size && m_color == other.m_color &&
           m_fillColor == other.m_fillColor && m_family == other.m_family &&
           m_pitch == other.m_pitch && m_weight == other.m_weight &&
           m_underline == other.m_underline && m_strikeout == other.m_strikeout &&
           m_charSet == other.m_charSet && m_align == other.m_align &&
           m_lineOrientation == other.m_lineOrientation &&
           m_charOrientation == other.m_charOrientation && m_italic == other.m_italic &&
           m_transparent == other.m_transparent && m_outline == other.m_outline &&
           m_shadow == other.m_shadow;
}
