#pragma once
// The registration of the program's document type in the registration database.

/// Writes ".TB" = "TabrixSheet", "TabrixSheet" = "Tabrix" and "TabrixSheet\shell\open\command"
/// = the current directory + "\tbx.exe %1". Stops at the first value that cannot be written;
/// true when all three were written. Shows nothing.
bool RegisterDocumentType();
