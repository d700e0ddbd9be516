// SheetWindow: the commands whose work arrives with the embedded objects. Until each is there it
// beeps, so that the menu item visibly does nothing rather than something half right. Whoever
// brings one removes it here.
#include "app/sheetwindow.h"

#include "toolkit/win/sound.h"

void SheetWindow::CreateObject()
{
    Sound::Beep();
}
