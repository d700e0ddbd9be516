/*
 * Plays the system beep unless the hook takes it or no QApplication exists.
 */
#include "toolkit/win/sound.h"

#include "toolkit/win/interactionhook.h"

#include <QApplication>

void Sound::Beep()
{
    if (!InteractionHook::Beep() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
