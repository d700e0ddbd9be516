#include "toolkit/win/qtbridge.h"

#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"

#include <QColor>
#include <QString>

namespace {

// Windows-1252 0x80..0x9F; the five unassigned codes map to the C1 controls of the same value
// so that every byte survives a round trip.
const char16_t CP1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ToCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (CP1252_HIGH[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QString QtBridge::ToQString(const String& text)
{
    QString result;
    result.reserve(text.Len());
    for (uint16_t i = 0; i < text.Len(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.GetChar(i));
        result.append(QChar(c >= 0x80 && c < 0xA0 ? CP1252_HIGH[c - 0x80] : char16_t(c)));
    }
    return result;
}

String QtBridge::FromQString(const QString& text)
{
    String result;
    for (QChar c : text) {
        if (result.Len() >= 0xFFFE)
            break;
        result.Append(ToCp1252(c.unicode()));
    }
    return result;
}

QString QtBridge::ToMnemonicText(const String& text)
{
    QString q = ToQString(text);
    q.replace(QLatin1Char('&'), QStringLiteral("&&"));
    q.replace(QLatin1Char('~'), QLatin1Char('&'));
    return q;
}

QColor QtBridge::ToQColor(const Color& color)
{
    return QColor(color.GetRed8(), color.GetGreen8(), color.GetBlue8());
}

Color QtBridge::FromQColor(const QColor& color)
{
    return Color::FromRgb8(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}
