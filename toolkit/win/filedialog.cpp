#include "toolkit/win/filedialog.h"

#include "toolkit/win/interactionhook.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The extension of a plain "*.EXT" mask, else "".
String PlainExtension(const String& mask)
{
    if (mask.Len() < 3 || mask.GetChar(0) != '*' || mask.GetChar(1) != '.')
        return String();
    const String ext = mask.Copy(2);
    for (uint16_t i = 0; i < ext.Len(); ++i)
        if (ext.GetChar(i) == '*' || ext.GetChar(i) == '?' || ext.GetChar(i) == ';' ||
            ext.GetChar(i) == '.')
            return String();
    return ext;
}

// "Name (*.tb *.TB)": the mask in both cases, since Linux file names are case-sensitive.
QString QtFilter(const String& name, const String& mask)
{
    QStringList patterns;
    for (uint16_t i = 0; i < mask.GetTokenCount(';'); ++i) {
        const QString p = QtBridge::ToQString(mask.GetToken(i, ';')).trimmed();
        if (p.isEmpty())
            continue;
        patterns << p.toLower();
        if (p.toUpper() != p.toLower())
            patterns << p.toUpper();
    }
    return QtBridge::ToQString(name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

} // namespace

FileDialog::FileDialog(Window* parent, WinBits style) : m_parent(parent), m_style(style) {}

FileDialog::~FileDialog() = default;

void FileDialog::AddFilter(const String& name, const String& mask)
{
    m_filters.push_back(Filter{name, mask});
    if (m_curFilter.IsEmpty())
        m_curFilter = name;
}

String FileDialog::GetFilterName(uint16_t index) const
{
    return index < m_filters.size() ? m_filters[index].name : String();
}

String FileDialog::GetFilterMask(uint16_t index) const
{
    return index < m_filters.size() ? m_filters[index].mask : String();
}

void FileDialog::SetDefaultExt(const String& extension)
{
    const String plain = PlainExtension(extension);
    m_defaultExt = plain.IsEmpty() ? extension : plain;
}

void FileDialog::FinishPath()
{
    QString path = QFile::decodeName(m_path.GetStr());
    if (path.isEmpty())
        return;
    QFileInfo info(path);
    if ((m_style & WB_SAVEAS) && info.suffix().isEmpty()) {
        String ext;
        for (const Filter& f : m_filters)
            if (f.name == m_curFilter)
                ext = PlainExtension(f.mask);
        if (ext.IsEmpty())
            ext = m_defaultExt;
        if (!ext.IsEmpty())
            path += QLatin1Char('.') + QtBridge::ToQString(ext);
    }
    m_path = String(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData());
}

int16_t FileDialog::Execute()
{
    ModalRun run;
    run.kind = MODAL_FILEDIALOG;
    run.style = m_style;
    run.title = m_title;
    run.object = this;
    run.parent = m_parent;
    int16_t result = 0;
    if (InteractionHook::Modal(run, result)) {
        if (result)
            FinishPath();
        return result;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QFileDialog dialog(QtBridge::GetWidget(m_parent), QtBridge::ToQString(m_title));
    dialog.setAcceptMode((m_style & WB_SAVEAS) ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((m_style & WB_SAVEAS) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    QString selected;
    for (const Filter& f : m_filters) {
        filters << QtFilter(f.name, f.mask);
        if (f.name == m_curFilter)
            selected = filters.back();
    }
    dialog.setNameFilters(filters);
    if (!selected.isEmpty())
        dialog.selectNameFilter(selected);
    if (!m_path.IsEmpty())
        dialog.selectFile(QFile::decodeName(m_path.GetStr()));
    QtBridge::EnterLoop();
    const int code = dialog.exec();
    QtBridge::LeaveLoop();
    if (code != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0 && size_t(chosen) < m_filters.size())
        m_curFilter = m_filters[size_t(chosen)].name;
    m_path = String(QFile::encodeName(dialog.selectedFiles().first()).constData());
    FinishPath();
    return 1;
}
