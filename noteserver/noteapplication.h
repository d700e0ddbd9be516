#pragma once
// The note editor's application object.
#include "toolkit/win/application.h"

/// Starts the note window: as the server of one embedded note when the arguments carry
/// "-Embedding <socket>" (the window shows when the client asks), else as a plain editor.
class NoteApplication : public Application
{
public:
    void Main(int argc, char* argv[]) override;
};
