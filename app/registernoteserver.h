#pragma once
// The registration of the note editor as a server for embedded objects.

/// Writes "TabrixNote" = "Tabrix Note" and "TabrixNote\protocol\StdFileEditing\server" = the
/// note editor beside the running program, so that the insert-object dialog lists it. True
/// when both were written. Shows nothing.
bool RegisterNoteServer();
