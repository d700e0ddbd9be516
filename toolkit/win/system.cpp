/*
 * Answers questions about the display from Qt's screen list, and falls back on a single 800 x 600
 * screen at 0, 0 while no QGuiApplication or no screen exists.
 */
#include "toolkit/win/system.h"

#include <QGuiApplication>
#include <QScreen>

Size System::GetScreenSizePixel()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen())
            return Size(screen->size().width(), screen->size().height());
    return Size(800, 600);
}

uint16_t System::GetScreenCount()
{
    // The cast fails for a plain QCoreApplication, which has no screens to ask.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const qsizetype n = app->screens().size(); n > 0)
            return uint16_t(n < 0xFFFF ? n : 0xFFFF);
    return 1;
}

Rectangle System::GetScreenRectPixel(uint16_t index)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> screens = app->screens();
        if (index < screens.size()) {
            const QRect r = screens[index]->geometry();
            return Rectangle(Point(r.x(), r.y()), Size(r.width(), r.height()));
        }
        // With screens present, an index past the last gives a default Rectangle; the fallback
        // below serves only index 0.
        if (!screens.isEmpty())
            return Rectangle();
    }
    return index == 0 ? Rectangle(Point(0, 0), Size(800, 600)) : Rectangle();
}

Font System::GetSystemFont()
{
    Font font(String("MS Sans Serif"), Size(0, 12));
    font.ChangeFamily(FAMILY_SWISS);
    font.ChangeWeight(WEIGHT_NORMAL);
    font.ChangeTransparent(true);
    return font;
}
