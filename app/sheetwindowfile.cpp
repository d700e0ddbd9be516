// SheetWindow: loading and saving the document. The file type (the name of the file-dialog
// filter the user chose) alone decides which filter reads or writes the file.
#include "app/sheetwindow.h"

#include "app/filterstatuswindow.h"
#include "app/sheetobjectrecords.h"
#include "files/csvfilter.h"
#include "files/dbffilter.h"
#include "files/docfilter.h"
#include "files/filterpulse.h"
#include "files/wksfilter.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/resid.h"
#include "toolkit/win/application.h"
#include "toolkit/win/filedialog.h"
#include "toolkit/win/messbox.h"

namespace {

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

void SetWait(bool on)
{
    if (Application* app = GetpApp())
        app->Wait(on);
}

void ShowFileError(Window* parent, uint16_t textId, const String& path)
{
    ErrorBox box(parent, WB_OK, String(ResId(textId)));
    box.SetPathText(path);
    (void)box.Execute();
}

/// The question of a message box resource about the file at path; true for Yes.
bool AskAboutFile(Window* parent, uint16_t boxId, const String& path)
{
    QueryBox box(parent, ResId(boxId));
    box.SetPathText(path);
    return box.Execute() == RET_YES;
}

/// Drives a filter that reads one record per call; the status window lets the loop run now
/// and then (by elapsed time, not after every record).
template <class Filter> LoadResult ReadRecords(Filter& filter, FilterStatus& status)
{
    FilterPulse pulse(PULSE_CELLS); // a record is about a cell
    pulse.SetStatus(&status);
    while (filter.ReadRecord() == 1)
        pulse.Step();
    return filter.GetError().IsOk() ? LOAD_DONE : LOAD_IN_PART;
}

// Each loader also tells the file as it was opened: a later save asks before it replaces a
// file that changed since.
LoadResult LoadWks(SheetModel& model, FilterStatusWindow& status, const String& path, String& type,
                   FileStamp& stamp)
{
    WksFilter filter(model, &status); // it shows its window itself
    status.Update();
    LoadResult result = LOAD_NOT_OPENED;
    if (filter.OpenRead(path) == 1) {
        // From here on the document is the Lotus variant the file holds.
        type = String(filter.IsWk1() ? TYPE_WK1 : TYPE_WKS);
        stamp = filter.GetFileStamp();
        result = ReadRecords(filter, status);
    }
    filter.CloseFile();
    return result;
}

LoadResult LoadDoc(SheetModel& model, FilterStatusWindow& status, const String& path,
                   FileStamp& stamp, DocObjectHandler& objects)
{
    DocFilter filter(model, &status, &objects);
    status.Show();
    status.Update();
    LoadResult result = LOAD_NOT_OPENED;
    if (filter.OpenRead(path) == 1) {
        stamp = filter.GetFileStamp();
        result = ReadRecords(filter, status);
    }
    filter.CloseFile();
    return result;
}

/// CsvFilter and DbfFilter read the whole file in one call.
template <class Filter>
LoadResult Import(SheetModel& model, FilterStatusWindow& status, const String& path,
                  FileStamp& stamp)
{
    Filter filter(model, &status);
    status.Show();
    status.Update();
    LoadResult result = LOAD_NOT_OPENED;
    if (filter.OpenRead(path) == 1) {
        stamp = filter.GetFileStamp();
        result = filter.Import() == 1 ? LOAD_DONE : LOAD_IN_PART;
    }
    filter.CloseFile();
    return result;
}

/// What a save did: written true when the whole document was written and the file is in
/// place (stamp: that file); else the previous file is as it was (the filters write to a new
/// file first), error says why, and nothing is written for a type without a writer.
struct SaveResult
{
    bool written = false;
    ErrCode error = ERR_NONE;
    FileStamp stamp;
};

template <class Filter, class Write>
SaveResult WriteWith(Filter& filter, FilterStatusWindow& status, const String& path, Write write)
{
    status.Show();
    status.Update();
    SaveResult result;
    if (filter.OpenWrite(path) == 1) {
        status.Show();
        status.Update();
        result.written = write(filter) == 1;
    }
    result.error = filter.GetError().code;
    result.stamp = filter.GetFileStamp();
    filter.CloseFile();
    return result;
}

/// The sheet's objects go only into the program's own documents.
SaveResult WriteDocument(SheetModel& model, FilterStatusWindow& status, const String& path,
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
    return SaveResult();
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
    m_fileStamp = FileStamp();
    {
        FilterStatusWindow status(this);
        if (m_fileType == String(TYPE_LOTUS_ANY))
            result = LoadWks(m_model, status, m_path, m_fileType, m_fileStamp);
        else if (m_fileType == String(TYPE_TABRIX)) {
            SheetObjectRecords objects(m_cellWindow, m_model, this);
            result = LoadDoc(m_model, status, m_path, m_fileStamp, objects);
        } else if (m_fileType == String(TYPE_CSV))
            result = Import<CsvFilter>(m_model, status, m_path, m_fileStamp);
        else if (m_fileType == String(TYPE_DBF))
            result = Import<DbfFilter>(m_model, status, m_path, m_fileStamp);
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
    m_fileStamp = FileStamp();
    ShowPathInTitle();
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
    if (!MayReplaceFile())
        return;
    SaveResult result;
    // The status window lets the loop run now and then; meanwhile the sheet takes no commands,
    // which could change it halfway through the writing.
    SetWait(true);
    {
        FilterStatusWindow status(this);
        SheetObjectRecords objects(m_cellWindow, m_model, this);
        result = WriteDocument(m_model, status, m_path, m_fileType, objects);
    }
    SetWait(false);
    if (result.written) {
        m_fileStamp = result.stamp;
        m_model.SetModified(false);
        return;
    }
    // The sheet stays modified, so closing it asks again; the old file is unchanged.
    if (result.error == ERR_FOLDER) {
        // The file could be written in place, but then a failed save would destroy it.
        if (AskAboutFile(this, BOX_FOLDER_NOT_WRITABLE, m_path))
            SaveDocumentAs();
        return;
    }
    ShowFileError(this, result.error == ERR_NOT_REGULAR ? STR_NOT_A_FILE : STR_CANNOT_SAVE, m_path);
}

// A save puts a new file in the place of the old one. It asks first when the file on disk is
// no longer the one this window read or wrote (another program, or a second copy of this one,
// wrote it since), and when the file has further names (hard links), which keep the old
// content.
bool SheetWindow::MayReplaceFile()
{
    const FileStamp now = FileStamp::OfPath(m_path);
    if (m_fileStamp.exists && now.exists && now != m_fileStamp &&
        !AskAboutFile(this, BOX_CHANGED_ON_DISK, m_path))
        return false;
    return !(now.isRegular && now.linkCount > 1) || AskAboutFile(this, BOX_OTHER_NAMES, m_path);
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
    // The document's own name and type to start from.
    if (m_path != String(ResId(STR_NONAME)))
        dialog.SetPath(m_path);
    if (IsWritableType(m_fileType))
        dialog.SetCurFilter(m_fileType);
    if (!dialog.Execute())
        return;
    const String oldPath = m_path;
    m_path = dialog.GetPath();
    m_fileType = dialog.GetCurFilter();
    // What the window knew of its file says nothing about another one (the dialog asked
    // before that one is replaced).
    if (m_path != oldPath && !FileStamp::OfPath(m_path).IsSameFile(m_fileStamp))
        m_fileStamp = FileStamp();
    ShowPathInTitle();
    if (m_path == String(ResId(STR_NONAME)) || !IsWritableType(m_fileType)) {
        ShowFileError(this, STR_CANNOT_SAVE, m_path); // no dialog filter leads here
        return;
    }
    SaveDocument();
}

void SheetWindow::ShowPathInTitle()
{
    if (m_path == String(ResId(STR_NONAME)))
        SetText(m_path);
    else
        SetPathText(m_path);
}
