#include "toolkit/win/clipboard.h"

#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const QString TEXT_MIME = QStringLiteral("text/plain");
// Every clipboard content this program puts carries this mark of the running program, so that
// another running copy can tell the contents are not its own.
const QString OWNER_MIME = QStringLiteral("application/x-tabrix-owner");

const QByteArray& OwnerMark()
{
    static const QByteArray mark = QUuid::createUuid().toByteArray();
    return mark;
}

// The program's texts end their lines with CR (and may hold CR LF); the platform's with LF.
QString ToPlatformText(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString ToProgramText(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return out;
}

std::vector<std::string> g_names; // format 0x100 + i
// The data object that renders on request, while it is the clipboard's.
QPointer<QMimeData> g_delayed;
// Set while a request handler runs: CopyString then fills that format.
QMimeData* g_rendering = nullptr;
QString g_renderingMime;

QString MimeOf(uint32_t format)
{
    if (format == FORMAT_STRING)
        return TEXT_MIME;
    if (format >= 0x100 && format - 0x100 < g_names.size())
        return QStringLiteral("application/x-tabrix-") +
               QString::fromLatin1(g_names[format - 0x100].c_str());
    return QString();
}

uint32_t FormatOf(const QString& mime)
{
    if (mime == TEXT_MIME || mime.startsWith(QStringLiteral("text/plain;")))
        return FORMAT_STRING;
    const QString prefix = QStringLiteral("application/x-tabrix-");
    const QString name = mime.startsWith(prefix) ? mime.mid(prefix.size()) : mime;
    return Exchange::RegisterFormatName(QtBridge::FromQString(name));
}

QClipboard* Board()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::clipboard()
                                                                     : nullptr;
}

// The formats the clipboard offers, each once, in the order it lists them (several MIME types
// may map to one format).
std::vector<uint32_t> OfferedFormats()
{
    std::vector<uint32_t> seen;
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data)
        return seen;
    for (const QString& f : data->formats()) {
        if (f == OWNER_MIME)
            continue;
        const uint32_t id = FormatOf(f);
        if (std::find(seen.begin(), seen.end(), id) == seen.end())
            seen.push_back(id);
    }
    return seen;
}

} // namespace

// Clipboard data whose announced formats are rendered by the owner's request link.
class ClipboardData : public QMimeData
{
public:
    explicit ClipboardData(Clipboard* owner) : m_owner(owner) { setData(OWNER_MIME, OwnerMark()); }
    void Announce(const QString& mime) { m_formats.append(mime); }
    void Orphan() { m_owner = nullptr; }
    /// The text as the program put it; other programs get it with the platform's line ends.
    void SetProgramText(const QString& text)
    {
        setText(ToPlatformText(text));
        m_programText = text;
        m_hasProgramText = true;
    }
    bool HasProgramText() const { return m_hasProgramText; }
    const QString& GetProgramText() const { return m_programText; }
    QStringList formats() const override
    {
        QStringList all = m_formats;
        for (const QString& f : QMimeData::formats())
            if (!all.contains(f))
                all.append(f);
        return all;
    }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override
    {
        auto* self = const_cast<ClipboardData*>(this);
        if (m_owner && m_formats.contains(mime) && !HasStored(mime) && !g_rendering) {
            g_rendering = self;
            g_renderingMime = mime;
            m_owner->m_requestFormat = FormatOf(mime);
            m_owner->m_requestHdl.Call(m_owner);
            g_rendering = nullptr;
            if (!HasStored(mime)) // nothing rendered: answer empty from now on
                self->setData(mime, QByteArray());
        }
        return QMimeData::retrieveData(mime, type);
    }

private:
    // The data set so far (the base class's own list, not the announced formats).
    bool HasStored(const QString& mime) const { return QMimeData::formats().contains(mime); }

    Clipboard* m_owner;
    QStringList m_formats;
    QString m_programText;
    bool m_hasProgramText = false;
};

namespace {

// The clipboard's text as the program reads it: its own text as it put it, another program's
// with the program's line ends; "" when there is none.
QString ProgramText()
{
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasText())
        return QString();
    const QString text = data->text(); // renders an announced text first
    const auto* own = dynamic_cast<const ClipboardData*>(data);
    return own && own->HasProgramText() ? own->GetProgramText() : ToProgramText(text);
}

} // namespace

uint32_t Exchange::RegisterFormatName(const String& name)
{
    const std::string s = name.GetStr();
    for (size_t i = 0; i < g_names.size(); ++i)
        if (g_names[i] == s)
            return uint32_t(0x100 + i);
    g_names.push_back(s);
    return uint32_t(0x100 + g_names.size() - 1);
}

String Exchange::GetFormatName(uint32_t format)
{
    if (format >= 0x100 && format - 0x100 < g_names.size())
        return String(g_names[format - 0x100].c_str());
    return String();
}

Clipboard::Clipboard() = default;

Clipboard::~Clipboard()
{
    if (auto* data = dynamic_cast<ClipboardData*>(g_delayed.data()))
        data->Orphan();
}

bool Clipboard::Clear()
{
    QClipboard* board = Board();
    if (!board)
        return false;
    board->clear();
    g_delayed = nullptr;
    return true;
}

bool Clipboard::CopyRequest(uint32_t format)
{
    QClipboard* board = Board();
    const QString mime = MimeOf(format);
    if (!board || mime.isEmpty())
        return false;
    auto* data = dynamic_cast<ClipboardData*>(g_delayed.data());
    if (!data || board->mimeData() != data) {
        data = new ClipboardData(this);
        data->Announce(mime);
        g_delayed = data;
        board->setMimeData(data);
        return true;
    }
    data->Announce(mime);
    return true;
}

uint32_t Clipboard::GetRequestFormat() const
{
    return m_requestFormat;
}

bool Clipboard::CopyString(const String& text)
{
    if (auto* rendering = dynamic_cast<ClipboardData*>(g_rendering)) {
        rendering->SetProgramText(QtBridge::ToQString(text));
        return true;
    }
    QClipboard* board = Board();
    if (!board)
        return false;
    auto* data = new ClipboardData(nullptr);
    data->SetProgramText(QtBridge::ToQString(text));
    board->setMimeData(data);
    g_delayed = nullptr;
    return true;
}

bool Clipboard::CopyData(const void* data, uint32_t length, uint32_t format)
{
    const QString mime = MimeOf(format);
    if (mime.isEmpty() || (length && !data))
        return false;
    const QByteArray bytes(static_cast<const char*>(data), int(length));
    if (g_rendering) {
        g_rendering->setData(mime, bytes);
        return true;
    }
    QClipboard* board = Board();
    if (!board)
        return false;
    auto* mimeData = new ClipboardData(nullptr);
    mimeData->setData(mime, bytes);
    board->setMimeData(mimeData);
    g_delayed = nullptr;
    return true;
}

uint16_t Clipboard::GetFormatCount()
{
    return uint16_t(std::min<size_t>(OfferedFormats().size(), 0xFFFF));
}

uint32_t Clipboard::GetFormat(uint16_t index)
{
    const std::vector<uint32_t> seen = OfferedFormats();
    return index < seen.size() ? seen[index] : 0;
}

bool Clipboard::HasFormat(uint32_t format)
{
    for (uint16_t i = 0; i < GetFormatCount(); ++i)
        if (GetFormat(i) == format)
            return true;
    return false;
}

uint32_t Clipboard::GetDataLen(uint32_t format)
{
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !HasFormat(format))
        return 0;
    if (format == FORMAT_STRING)
        return uint32_t(ProgramText().size()) + 1;
    return uint32_t(data->data(MimeOf(format)).size());
}

String Clipboard::PasteString()
{
    return QtBridge::FromQString(ProgramText().left(STRING_MAXLEN));
}

bool Clipboard::IsOwner()
{
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    return data && data->hasFormat(OWNER_MIME) && data->data(OWNER_MIME) == OwnerMark();
}

uint32_t Clipboard::PasteData(void* buffer, uint32_t length, uint32_t format)
{
    QClipboard* board = Board();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !buffer)
        return 0;
    const QByteArray bytes = data->data(MimeOf(format));
    const uint32_t n = std::min<uint32_t>(length, uint32_t(bytes.size()));
    std::memcpy(buffer, bytes.constData(), n);
    return n;
}
