/*
 * Offers the registered server classes by description and hands back the root key behind the one
 * picked. The constructor lays out the controls, fills the list from the registry and preselects
 * the first entry. Each listed description is also kept in a record with its key, through which
 * SelectHdl turns the selected text back into a class.
 */
#include "objects/insertobjectdialog.h"

#include "toolkit/system/regdb.h"
#include "toolkit/win/application.h"
#include "toolkit/win/mapmode.h"
#include "toolkit/win/workwindow.h"

#include <cstring>

namespace {

constexpr const char* SERVER_SUFFIX = "\\protocol\\StdFileEditing\\server";
constexpr uint32_t BUFFER = 128;

Window* AppWindow()
{
    return GetpApp() ? GetpApp()->GetAppWindow() : nullptr;
}

} // namespace

InsertObjectDialog::InsertObjectDialog(const String& title)
    : ModalDialog(AppWindow()), m_list(this), m_ok(this), m_cancel(this)
{
    // Positions and sizes are in dialog units, so the layout scales with the application font.
    const MapMode appFont(MAP_APPFONT);
    ChangeSizePixel(LogicToPixel(Size(230, 70), appFont));
    SetText(title);
    const auto place = [&](Window& control, int32_t x, int32_t y, int32_t w, int32_t h) {
        control.SetPosSizePixel(LogicToPixel(Point(x, y), appFont),
                                LogicToPixel(Size(w, h), appFont));
        control.Show();
    };
    place(m_list, 5, 5, 160, 60);
    place(m_ok, 175, 10, 50, 14);
    place(m_cancel, 175, 30, 50, 14);
    m_list.ChangeDoubleClickHdl(Link(this, &InsertObjectDialog::SelectHdl));
    m_ok.ChangeClickHdl(Link(this, &InsertObjectDialog::SelectHdl));
    FillList();
    // The first class stands chosen, so that Return alone takes it.
    if (m_list.GetEntryCount() > 0)
        m_list.SelectEntryPos(0);
}

InsertObjectDialog::~InsertObjectDialog() = default;

// Every root key but file extensions, with a server for the protocol; a class whose own
// description cannot be read ends the listing.
void InsertObjectDialog::FillList()
{
    char name[BUFFER];
    for (uint32_t index = 0; RegEnumKey(HKEY_CLASSES_ROOT, index, name, BUFFER) == REG_SUCCESS;
         ++index) {
        if (name[0] == '.')
            continue;
        // Sized for the longest case: 127 characters of name, 31 of suffix and the terminator make
        // 159 bytes.
        char path[BUFFER + 32];
        std::strcpy(path, name);
        std::strcat(path, SERVER_SUFFIX);
        char value[BUFFER];
        int32_t length = BUFFER;
        if (RegQueryValue(HKEY_CLASSES_ROOT, path, value, &length) != REG_SUCCESS)
            continue;
        // The first query has overwritten length with the size of its value, so the buffer size is
        // set again.
        length = BUFFER;
        if (RegQueryValue(HKEY_CLASSES_ROOT, name, value, &length) != REG_SUCCESS)
            return;
        m_records.push_back(ClassRecord{String(name), String(value)});
        (void)m_list.InsertEntry(String(value));
    }
}

long InsertObjectDialog::SelectHdl(Window*)
{
    // The lookup goes by text, not position, so it does not depend on the list box keeping the
    // order of m_records.
    const String selected = m_list.GetSelectEntry();
    for (const ClassRecord& record : m_records) {
        if (record.description == selected) {
            m_chosenClass = record.className;
            break;
        }
    }
    EndDialog(m_chosenClass.Len() > 0 ? 1 : 0);
    return 0;
}
