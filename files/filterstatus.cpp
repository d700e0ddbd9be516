#include "files/filterstatus.h"

#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <algorithm>

void FilterStatus::SetText(const String&) {}

void FilterStatus::Show() {}

void FilterStatus::Hide() {}

void FilterStatus::Pulse() {}

Size FilterStatus::GetTextSizeX(const Font* font) const
{
    if (!font || font->GetSize().Height() <= 0)
        return Size(8, 16);
    const int32_t height = font->GetSize().Height();
    if (font->GetSize().Width() > 0)
        return Size(font->GetSize().Width(), height);
    // A capital X of the usual faces is about three fifths of the font's height wide.
    return Size(std::max<int32_t>(1, int32_t(int64_t(height) * 3 / 5)), height);
}

Size FilterStatus::GetResolution() const
{
    return Size(96, 96);
}

FilterStatus& FilterStatus::GetHidden()
{
    static FilterStatus hidden;
    return hidden;
}
