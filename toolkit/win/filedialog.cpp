#include "toolkit/win/filedialog.h"

#include "toolkit/tools/direntry.h"
#include "toolkit/win/interactionhook.h"
#include "toolkit/win/messbox.h"
#include "toolkit/win/qtbridge.h"

#include <QApplication>
#include <QFileDialog>

#include <sys/stat.h>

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

// The answer, as the system's bytes, made absolute; saving, a name without an extension gets
// the chosen filter's. True when the name differs from the one the dialog answered with (an
// extension added, or the real bytes of a name it showed with U+FFFD).
bool FileDialog::FinishPath()
{
    if (m_path.IsEmpty())
        return false;
    const String answered = m_path;
    DirEntry entry(QtBridge::ResolveShownPath(m_path));
    bool changed = entry.GetFull() != answered;
    if (entry.GetFull().GetChar(0) != '/')
        entry = DirEntry::GetCurrentDir().Join(entry.GetFull());
    if ((m_style & WB_SAVEAS) && entry.GetExtension().IsEmpty()) {
        String ext;
        for (const Filter& f : m_filters)
            if (f.name == m_curFilter)
                ext = PlainExtension(f.mask);
        if (ext.IsEmpty())
            ext = m_defaultExt;
        if (!ext.IsEmpty()) {
            entry = DirEntry(entry.GetFull() + "." + ext);
            changed = true;
        }
    }
    m_path = entry.GetFull();
    return changed;
}

// The dialog itself asks before a name that exists is replaced, but it never sees the name
// FinishPath made of its answer: that one is asked here.
bool FileDialog::MayReplace() const
{
    struct stat st;
    if (lstat(DirEntry(m_path).GetSystemPath().c_str(), &st) != 0)
        return true;
    QueryBox box(m_parent, WB_YES_NO | WB_DEF_NO,
                 String("This file already exists.\nDo you want to replace it?"));
    box.SetPathText(m_path);
    return box.Execute() == RET_YES;
}

int16_t FileDialog::Execute()
{
    for (;;) {
        const int16_t result = Run();
        if (!result)
            return 0;
        if (!FinishPath() || !(m_style & WB_SAVEAS) || MayReplace())
            return result;
    }
}

int16_t FileDialog::Run()
{
    ModalRun run;
    run.kind = MODAL_FILEDIALOG;
    run.style = m_style;
    run.title = m_title;
    run.object = this;
    run.parent = m_parent;
    int16_t result = 0;
    if (InteractionHook::Modal(run, result))
        return result;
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
        dialog.selectFile(QtBridge::PathToQString(m_path));
    QtBridge::EnterLoop();
    const int code = dialog.exec();
    QtBridge::LeaveLoop();
    if (code != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    const int chosen = int(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0 && size_t(chosen) < m_filters.size())
        m_curFilter = m_filters[size_t(chosen)].name;
    m_path = QtBridge::PathFromQString(dialog.selectedFiles().first());
    return 1;
}
