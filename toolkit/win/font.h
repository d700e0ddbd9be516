#pragma once
// A font description as the Toolkit keeps it: plain data, no system font behind it. Output
// devices turn it into a real face through one substitution table (see OutputDevice).
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"

#include <cstdint>

enum FontFamily : uint16_t
{
    FAMILY_DONTKNOW = 0,
    FAMILY_DECORATIVE,
    FAMILY_MODERN,
    FAMILY_ROMAN,
    FAMILY_SCRIPT,
    FAMILY_SWISS,
    FAMILY_SYSTEM
};
enum FontPitch : uint16_t
{
    PITCH_DONTKNOW = 0,
    PITCH_FIXED,
    PITCH_VARIABLE
};
/// Weights. The document files store the Toolkit's numbers 0 don't care, 1 light, 2 normal and
/// 3 bold, so those four keep exactly these values; the finer weights follow them.
enum FontWeight : uint16_t
{
    WEIGHT_DONTKNOW = 0,
    WEIGHT_LIGHT = 1,
    WEIGHT_NORMAL = 2,
    WEIGHT_BOLD = 3,
    WEIGHT_THIN = 4,
    WEIGHT_ULTRALIGHT = 5,
    WEIGHT_SEMILIGHT = 6,
    WEIGHT_MEDIUM = 7,
    WEIGHT_SEMIBOLD = 8,
    WEIGHT_ULTRABOLD = 9,
    WEIGHT_BLACK = 10
};
enum FontUnderline : uint16_t
{
    UNDERLINE_NONE = 0,
    UNDERLINE_SINGLE,
    UNDERLINE_DOUBLE,
    UNDERLINE_DOTTED
};
enum FontStrikeout : uint16_t
{
    STRIKEOUT_NONE = 0,
    STRIKEOUT_SINGLE,
    STRIKEOUT_DOUBLE
};
/// Which line of the text cell the drawing position names: its top (the default), the
/// baseline or the bottom.
enum FontAlign : uint16_t
{
    ALIGN_TOP = 0,
    ALIGN_BASELINE,
    ALIGN_BOTTOM
};
/// Character sets. Our texts are Windows-1252 whatever the set says.
enum FontCharSet : uint16_t
{
    CHARSET_DONTKNOW = 0,
    CHARSET_ANSI = 1,
    CHARSET_SYMBOL = 2,
    CHARSET_SYSTEM = 3
};

/// A font: face name, family, pitch, weight, italic, underline, strikeout, text colour, fill
/// colour (the text cell's background unless transparent), size in logical units of the device
/// (width 0: the natural width for the height), character set, alignment and orientations
/// (tenths of a degree). The defaults: no name, size 0 x 0, black on white, transparent,
/// aligned at the top.
class Font
{
public:
    Font() = default;
    Font(const String& name, const Size& size) : m_name(name), m_size(size) {}

    // Attributes
    const String& GetName() const { return m_name; }
    FontFamily GetFamily() const { return m_family; }
    FontPitch GetPitch() const { return m_pitch; }
    FontWeight GetWeight() const { return m_weight; }
    bool IsItalic() const { return m_italic; }
    FontUnderline GetUnderline() const { return m_underline; }
    FontStrikeout GetStrikeout() const { return m_strikeout; }
    const Color& GetColor() const { return m_color; }
    const Color& GetFillColor() const { return m_fillColor; }
    const Size& GetSize() const { return m_size; }
    uint16_t GetCharSet() const { return m_charSet; }
    bool IsTransparent() const { return m_transparent; }
    FontAlign GetAlign() const { return m_align; }
    int16_t GetLineOrientation() const { return m_lineOrientation; }
    int16_t GetCharOrientation() const { return m_charOrientation; }
    bool IsOutline() const { return m_outline; }
    bool IsShadow() const { return m_shadow; }

    void ChangeName(const String& name) { m_name = name; }
    void ChangeFamily(FontFamily family) { m_family = family; }
    void ChangePitch(FontPitch pitch) { m_pitch = pitch; }
    void ChangeWeight(FontWeight weight) { m_weight = weight; }
    void ChangeItalic(bool italic) { m_italic = italic; }
    void ChangeUnderline(FontUnderline underline) { m_underline = underline; }
    void ChangeStrikeout(FontStrikeout strikeout) { m_strikeout = strikeout; }
    void ChangeColor(const Color& color) { m_color = color; }
    void ChangeFillColor(const Color& color) { m_fillColor = color; }
    void ChangeSize(const Size& size) { m_size = size; }
    void ChangeCharSet(uint16_t charSet) { m_charSet = charSet; }
    void ChangeTransparent(bool transparent) { m_transparent = transparent; }
    void ChangeAlign(FontAlign align) { m_align = align; }
    void ChangeLineOrientation(int16_t tenthsOfDegree) { m_lineOrientation = tenthsOfDegree; }
    void ChangeCharOrientation(int16_t tenthsOfDegree) { m_charOrientation = tenthsOfDegree; }
    void ChangeOutline(bool outline) { m_outline = outline; }
    void ChangeShadow(bool shadow) { m_shadow = shadow; }

    /// Every attribute equal.
    bool operator==(const Font& other) const;
    bool operator!=(const Font& other) const { return !(*this == other); }

private:
    String m_name;
    Size m_size;
    Color m_color;
    Color m_fillColor = Color(COL_WHITE);
    FontFamily m_family = FAMILY_DONTKNOW;
    FontPitch m_pitch = PITCH_DONTKNOW;
    FontWeight m_weight = WEIGHT_DONTKNOW;
    FontUnderline m_underline = UNDERLINE_NONE;
    FontStrikeout m_strikeout = STRIKEOUT_NONE;
    uint16_t m_charSet = CHARSET_DONTKNOW;
    FontAlign m_align = ALIGN_TOP;
    int16_t m_lineOrientation = 0;
    int16_t m_charOrientation = 0;
    bool m_italic = false;
    bool m_transparent = true;
    bool m_outline = false;
    bool m_shadow = false;
};
