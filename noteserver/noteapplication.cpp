/*
 * Keeps one NoteWindow on the stack for the whole event loop; with a client socket it is not shown
 * here.
 */
#include "noteserver/noteapplication.h"

#include "noteserver/notewindow.h"
#include "toolkit/system/embeddingserver.h"

void NoteApplication::Main(int argc, char* argv[])
{
    const int fd = EmbeddingServer::FindSocket(argc, argv);
    NoteWindow window(fd);
    SetAppWindow(&window);
    if (fd < 0) {
        window.WorkWindow::Show();
        window.GrabFocus();
    }
    Execute();
    SetAppWindow(nullptr);
}
