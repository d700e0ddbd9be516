#include "toolkit/win/sound.h"

#include "toolkit/win/testseam.h"

#include <QApplication>

void Sound::Beep()
{
    TestSeam::CountBeep();
    if (!TestSeam::IsTestMode() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
