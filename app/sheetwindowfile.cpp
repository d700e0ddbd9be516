// SheetWindow: loading and saving the document. The file type (the name of the file-dialog
// filter the user chose) alone decides which filter reads or writes the file.
#include "app/sheetwindow.h"

#include "app/commandids.h"
#include "app/filterstatuswindow.h"
#include "app/sheetobjectrecords.h"
#include "files/csvfilter.h"
#include "files/dbffilter.h"
#include "files/docfilter.h"
#include "files/wksfilter.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/filedialog.h"
#include "toolkit/win/messbox.h"

namespace {

const uint16_t STR_NONAME = 1100;
const uint16_t STR_CANNOT_OPEN = 6130;
const uint16_t STR_CANNOT_READ = 6131;
const uint16_t STR_CANNOT_SAVE = 6132;
const WinBits SAVE_DIALOG_STYLE = 0x2024; // a save dialog

// File types: the names of the file dialogs' filters.
const char TYPE_TABRIX[] = "Tabrix";
const char TYPE_LOTUS_ANY[] = "WK?"; // opening: either Lotus variant
const char TYPE_WK1[] = "WK1";
const char TYPE_WKS[] = "WKS";
const char TYPE_CSV[] = "CSV";
const char TYPE_DBF[] = "DBF";

enum LoadResult : uint8_t
{
    LOAD_DONE,       // read to its end (or a type that reads nothing)
    LOAD_NOT_OPENED, // the file could not be opened, or it is not of the type
    LOAD_IN_PART     // the reading stopped at a damaged or unknown part, or ran out of memory
};

void Reschedule()
{
    if (Application* app = GetpApp())
        app->Reschedule();
}

void SetWait(bool on)
{
    if (Application* app = GetpApp())
        app->Wait(on);
}

void ShowFileError(Window* parent, uint16_t textId, const String& path)
{
    ErrorBox box(parent, WB_OK, String(ResId(textId)));
    box.SetText(path);
    (void)box.Execute();
}

/// Drives a filter that reads one record per call, letting the loop run after each record.
template <class Filter> LoadResult ReadRecords(Filter& filter)
{
    while (filter.ReadRecord() == 1)
        Reschedule();
    return filter.GetError().IsOk() ? LOAD_DONE : LOAD_IN_PART;
}

LoadResult LoadWks(SheetModel& model, FilterStatusWindow& status, const String& path, String& type)
{
    WksFilter filter(model, &status); // it shows its window itself
    status.Update();
    LoadResult result = LOAD_NOT_OPENED;
    if (filter.OpenRead(path) == 1) {
        // From here on the document is the Lotus variant the file holds.
        type = String(filter.IsWk1() ? TYPE_WK1 : TYPE_WKS);
        result = ReadRecords(filter);
    }
    filter.CloseFile();
    return result;
}

LoadResult LoadDoc(SheetModel& model, FilterStatusWindow& status, const String& path,
                   DocObjectHandler& objects)
{
    DocFilter filter(model, &status, &objects);
    status.Show();
    status.Update();
    LoadResult result = LOAD_NOT_OPENED;
    if (filter.OpenRead(path) == 1)
        result = ReadRecords(filter);
    filter.CloseFile();
    return result;
}

/// CsvFilter and DbfFilter read the whole file in one call.
template <class Filter>
LoadResult Import(SheetModel& model, FilterStatusWindow& status, const String& path)
{
    Filter filter(model, &status);
    status.Show();
    status.Update();
    LoadResult result = LOAD_NOT_OPENED;
    if (filter.OpenRead(path) == 1)
        result = filter.Import() == 1 ? LOAD_DONE : LOAD_IN_PART;
    filter.CloseFile();
    return result;
}

/// Writes the model with the filter of type. True when the whole document was written and
/// the file is in place; on false the previous file is as it was (the filters write to a new
/// file first) and nothing is written for a type without a writer.
template <class Filter, class Write>
bool WriteWith(Filter& filter, FilterStatusWindow& status, const String& path, Write write)
{
    status.Show();
    status.Update();
    bool written = false;
    if (filter.OpenWrite(path) == 1) {
        status.Show();
        status.Update();
        written = write(filter) == 1;
    }
    filter.CloseFile();
    return written;
}

/// The sheet's objects go only into the program's own documents.
bool WriteDocument(SheetModel& model, FilterStatusWindow& status, const String& path,
                   const String& type, DocObjectHandler& objects)
{
    if (type == String(TYPE_WKS) || type == String(TYPE_WK1)) {
        WksFilter filter(model, &status);
        return WriteWith(filter, status, path, [](WksFilter& f) { return f.WriteAll(); });
    }
    if (type == String(TYPE_TABRIX)) {
        DocFilter filter(model, &status, &objects);
        return WriteWith(filter, status, path, [](DocFilter& f) { return f.WriteAll(); });
    }
    if (type == String(TYPE_CSV)) {
        CsvFilter filter(model, &status);
        return WriteWith(filter, status, path, [](CsvFilter& f) { return f.Export(); });
    }
    return false;
}

/// The types a document can be saved as under its own name.
bool IsWritableType(const String& type)
{
    return type == String(TYPE_TABRIX) || type == String(TYPE_WKS) || type == String(TYPE_WK1) ||
           type == String(TYPE_CSV);
}

} // namespace

bool SheetWindow::LoadDocument()
{
    SetWait(true);
    LoadResult result = LOAD_DONE;
    {
        FilterStatusWindow status(this);
        if (m_fileType == String(TYPE_LOTUS_ANY))
            result = LoadWks(m_model, status, m_path, m_fileType);
        else if (m_fileType == String(TYPE_TABRIX)) {
            SheetObjectRecords objects(m_cellWindow, m_model, this);
            result = LoadDoc(m_model, status, m_path, objects);
        } else if (m_fileType == String(TYPE_CSV))
            result = Import<CsvFilter>(m_model, status, m_path);
        else if (m_fileType == String(TYPE_DBF))
            result = Import<DbfFilter>(m_model, status, m_path);
    }
    // The document's own settings.
    SetOptionCheck(CMD_GRID, m_model.HasGridLines());
    SetOptionCheck(CMD_AUTO_RECALC, m_model.IsAutoRecalc());
    ShowCellInfo();
    SetWait(false);
    if (result == LOAD_DONE)
        return true;
    // What was read stays, but the window no longer points at the file: a Save must not
    // replace a document this program could not read (a wrong type, damage, a newer version)
    // with the little it understood of it.
    const String failedPath = m_path;
    m_path = String(ResId(STR_NONAME));
    m_fileType = String();
    SetText(m_path);
    ShowFileError(this, result == LOAD_NOT_OPENED ? STR_CANNOT_OPEN : STR_CANNOT_READ, failedPath);
    return false;
}

void SheetWindow::SaveDocument()
{
    // A new sheet has no file yet, and a document read from a type no writer handles (DBF, a
    // Lotus file that failed to open) would write nothing: both choose a name and a type first.
    if (m_path == String(ResId(STR_NONAME)) || !IsWritableType(m_fileType)) {
        SaveDocumentAs();
        return;
    }
    bool written = false;
    {
        FilterStatusWindow status(this);
        SheetObjectRecords objects(m_cellWindow, m_model, this);
        written = WriteDocument(m_model, status, m_path, m_fileType, objects);
    }
    if (written) {
        m_model.SetModified(false);
        return;
    }
    // The sheet stays modified, so closing it asks again; the old file is unchanged.
    ShowFileError(this, STR_CANNOT_SAVE, m_path);
}

void SheetWindow::SaveDocumentAs()
{
    FileDialog dialog(this, SAVE_DIALOG_STYLE);
    dialog.AddFilter(String(TYPE_TABRIX), String("*.TB"));
    dialog.AddFilter(String(TYPE_WK1), String("*.WK1"));
    dialog.AddFilter(String(TYPE_WKS), String("*.WKS"));
    dialog.AddFilter(String(TYPE_CSV), String("*.CSV"));
    // A name typed without an extension gets the chosen filter's (the dialog does that); this
    // is only the fallback.
    dialog.SetDefaultExt(String("*.TB"));
    if (!dialog.Execute())
        return;
    m_path = dialog.GetPath();
    m_fileType = dialog.GetCurFilter();
    SetText(m_path);
    if (m_path == String(ResId(STR_NONAME)) || !IsWritableType(m_fileType)) {
        ShowFileError(this, STR_CANNOT_SAVE, m_path); // no dialog filter leads here
        return;
    }
    SaveDocument();
}
