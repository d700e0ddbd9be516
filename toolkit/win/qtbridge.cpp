#include "toolkit/win/qtbridge.h"

#include "toolkit/tools/string.h"
#include "toolkit/win/color.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>

#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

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

QString QtBridge::PathToQString(const String& path)
{
    return QFile::decodeName(QByteArray(path.GetStr(), path.Len()));
}

String QtBridge::PathFromQString(const QString& shown)
{
    const QByteArray bytes = QFile::encodeName(shown);
    return String(bytes.constData(), uint16_t(std::min<qsizetype>(bytes.size(), STRING_MAXLEN)));
}

namespace {

const char SHOWN_UNREADABLE[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// The names in a directory that read as name does, other than name itself.
std::vector<std::string> NamesShownAs(const std::string& dir, const std::string& name)
{
    std::vector<std::string> found;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return found;
    const QString shown = QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
    while (const dirent* entry = readdir(d)) {
        const std::string other = entry->d_name;
        if (other != name &&
            QFile::decodeName(QByteArray(other.data(), qsizetype(other.size()))) == shown)
            found.push_back(other);
    }
    closedir(d);
    return found;
}

} // namespace

// Qt reads a file name through UTF-8 and shows each byte that is no UTF-8 as U+FFFD, so the
// name its file dialog answers with names no file; the folder is read again for the bytes.
String QtBridge::ResolveShownPath(const String& path)
{
    const std::string bytes(path.GetStr(), path.Len());
    struct stat st;
    if (bytes.find(SHOWN_UNREADABLE) == std::string::npos || lstat(bytes.c_str(), &st) == 0)
        return path;
    std::string resolved; // the parts done so far, each followed by its "/"
    size_t pos = 0;
    for (;;) {
        const size_t slash = bytes.find('/', pos);
        std::string part = bytes.substr(pos, slash == std::string::npos ? slash : slash - pos);
        if (part.find(SHOWN_UNREADABLE) != std::string::npos &&
            lstat((resolved + part).c_str(), &st) != 0) {
            const std::vector<std::string> found =
                NamesShownAs(resolved.empty() ? std::string(".") : resolved, part);
            if (found.size() == 1) // of two that read alike neither is taken
                part = found[0];
        }
        resolved += part;
        if (slash == std::string::npos)
            break;
        resolved += '/';
        pos = slash + 1;
    }
    return String(resolved.data(), uint16_t(std::min<size_t>(resolved.size(), STRING_MAXLEN)));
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
