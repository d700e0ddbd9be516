/*
 * Turns toolkit key codes and window positions into Qt events for tests. Keys and wheel turns go
 * through sendEvent straight to a widget, so they are handled before the call returns. Mouse
 * presses, releases, moves and double clicks go through Qt Test to the top-level QWindow, where Qt
 * itself finds the widget under the point. When that window is not shown or has no handle yet,
 * they go to the client widget instead.
 */
#include "toolkit/win/test/testinput.h"

#include "toolkit/win/keycode.h"
#include "toolkit/win/qtbridge.h"
#include "toolkit/win/window.h"

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The right button is tested first, then the middle one, so a mask with left and right set gives
// the right button. Everything else, 0 included, counts as left.
Qt::MouseButton ToButton(uint16_t buttons)
{
    if (buttons & MOUSE_RIGHT)
        return Qt::RightButton;
    if (buttons & MOUSE_MIDDLE)
        return Qt::MiddleButton;
    return Qt::LeftButton;
}

Qt::KeyboardModifiers ToMods(uint16_t mods)
{
    return Qt::KeyboardModifiers(QtBridge::ToQtModifiers(mods));
}

// The top-level Qt window of a window's output area and the position in it.
QWindow* WindowAt(Window& window, const Point& pos, QPoint& inWindow)
{
    QWidget* client = QtBridge::GetClientWidget(&window);
    if (!client)
        return nullptr;
    QWidget* top = client->window();
    // The handle is null until the native window has been created. Callers take the null result as
    // the sign to use the client widget directly.
    if (!top->windowHandle() || !top->isVisible())
        return nullptr;
    // Qt Test expects window coordinates: for a client placed at 10, 20 in its top-level window,
    // position 5, 5 becomes 15, 25.
    inWindow = client->mapTo(top, QPoint(pos.X(), pos.Y()));
    return top->windowHandle();
}

void SendKey(QWidget* widget, uint16_t code, char ch)
{
    if (!widget)
        return;
    const int key = QtBridge::ToQtKey(code);
    const QString text = ch ? QtBridge::ToQString(String(ch)) : QString();
    const Qt::KeyboardModifiers mods = ToMods(code & KEY_MODTYPE);
    // When the code maps to no Qt key, the upper-case character serves as the key, since Qt
    // numbers Latin letters by their capitals: 'b' becomes 'B', 0x42, which is Qt::Key_B.
    QKeyEvent press(QEvent::KeyPress,
                    key ? key : (text.isEmpty() ? 0 : text[0].toUpper().unicode()), mods, text);
    QKeyEvent release(QEvent::KeyRelease, press.key(), mods, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

} // namespace

void TestInput::Key(Window& window, uint16_t code, char ch)
{
    SendKey(QtBridge::GetClientWidget(&window), code, ch);
}

void TestInput::KeyRepeat(Window& window, uint16_t code, char ch, uint16_t repeats,
                          uint16_t presses)
{
    QWidget* widget = QtBridge::GetClientWidget(&window);
    if (!widget)
        return;
    const int key = QtBridge::ToQtKey(code);
    const QString text = ch ? QtBridge::ToQString(String(ch)) : QString();
    const Qt::KeyboardModifiers mods = ToMods(code & KEY_MODTYPE);
    // With repeats 3 the loop sends four presses: the first is plain with count 1, the other three
    // carry the auto-repeat flag and count presses.
    for (uint16_t i = 0; i <= repeats; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text, i > 0, i > 0 ? presses : 1);
        QApplication::sendEvent(widget, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(widget, &release);
}

void TestInput::Char(Window& window, char ch)
{
    // Stays 0 for punctuation, so SendKey has to work from ch. For 'C' the code is KEY_A + 2 with
    // KEY_SHIFT.
    uint16_t code = 0;
    if (ch >= 'a' && ch <= 'z')
        code = uint16_t(KEY_A + (ch - 'a'));
    else if (ch >= 'A' && ch <= 'Z')
        code = uint16_t((KEY_A + (ch - 'A')) | KEY_SHIFT);
    else if (ch >= '0' && ch <= '9')
        code = uint16_t(KEY_0 + (ch - '0'));
    else if (ch == ' ')
        code = KEY_SPACE;
    SendKey(QtBridge::GetClientWidget(&window), code, ch);
}

void TestInput::Text(Window& window, const String& text)
{
    for (uint16_t i = 0; i < text.Len(); ++i)
        Char(window, text.GetChar(i));
}

void TestInput::KeyToFocus(uint16_t code, char ch)
{
    if (Window* focus = Window::GetFocusWindow())
        SendKey(QtBridge::GetClientWidget(focus), code, ch);
}

void TestInput::KeyToSystemDialog(uint16_t code, char ch)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
        return;
    // The dialog remembers its focus child even while it is not the active window, so this does
    // not depend on activation.
    SendKey(dialog->focusWidget() ? dialog->focusWidget() : dialog, code, ch);
}

void TestInput::KeyToFocusWidget(uint16_t code, char ch)
{
    SendKey(QApplication::focusWidget(), code, ch);
}

bool TestInput::ClickLink(const String& text)
{
    const QString wanted = QtBridge::ToQString(text);
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* browser = qobject_cast<QTextBrowser*>(widget);
        if (!browser || !browser->isVisible())
            continue;
        QTextCursor found = browser->document()->find(wanted);
        // A match may be plain text, so the search goes on behind it until a match lies in a link
        // or the document ends.
        while (!found.isNull() && !found.charFormat().isAnchor())
            found = browser->document()->find(wanted, found);
        if (found.isNull())
            continue;
        QTextCursor start(browser->document());
        start.setPosition(found.selectionStart());
        browser->setTextCursor(start);
        browser->ensureCursorVisible();
        const QRect caret = browser->cursorRect(start);
        // The caret stands on the edge before the first letter; two pixels to the right puts the
        // click on the letter. The caret rectangle is in viewport coordinates, hence the click on
        // the viewport below.
        const QPoint at(caret.left() + 2, caret.center().y());
        // Checks that the point really hits a link before clicking; otherwise the next browser is
        // tried.
        if (browser->anchorAt(at).isEmpty())
            continue;
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    return false;
}

void TestInput::MouseDown(Window& window, const Point& pos, uint16_t buttons, uint16_t modifiers)
{
    QPoint p;
    if (QWindow* w = WindowAt(window, pos, p))
        QTest::mousePress(w, ToButton(buttons), ToMods(modifiers), p);
    else if (QWidget* client = QtBridge::GetClientWidget(&window))
        QTest::mousePress(client, ToButton(buttons), ToMods(modifiers), QPoint(pos.X(), pos.Y()));
}

void TestInput::MouseUp(Window& window, const Point& pos, uint16_t buttons, uint16_t modifiers)
{
    QPoint p;
    if (QWindow* w = WindowAt(window, pos, p))
        QTest::mouseRelease(w, ToButton(buttons), ToMods(modifiers), p);
    else if (QWidget* client = QtBridge::GetClientWidget(&window))
        QTest::mouseRelease(client, ToButton(buttons), ToMods(modifiers), QPoint(pos.X(), pos.Y()));
}

void TestInput::MouseMove(Window& window, const Point& pos, uint16_t buttonsHeld)
{
    (void)buttonsHeld; // Qt Test keeps the buttons pressed by MouseDown until MouseUp
    QPoint p;
    if (QWindow* w = WindowAt(window, pos, p))
        QTest::mouseMove(w, p);
    else if (QWidget* client = QtBridge::GetClientWidget(&window))
        QTest::mouseMove(client, QPoint(pos.X(), pos.Y()));
}

void TestInput::Click(Window& window, const Point& pos, uint16_t buttons)
{
    // Press and release each look up the top-level window, so if the press hides it, the release
    // still reaches the client widget.
    MouseDown(window, pos, buttons);
    MouseUp(window, pos, buttons);
}

void TestInput::Wheel(Window& window, const Point& pos, int32_t angle, bool horizontal)
{
    QWidget* client = QtBridge::GetClientWidget(&window);
    if (!client)
        return;
    const QPoint local(pos.X(), pos.Y());
    const QPoint delta = horizontal ? QPoint(angle, 0) : QPoint(0, angle);
    // Only the angle delta is filled in, the pixel delta stays null: angle 120 arrives as 0, 120,
    // or as 120, 0 when horizontal.
    QWheelEvent event(local, client->mapToGlobal(local), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &event);
}

void TestInput::DoubleClick(Window& window, const Point& pos)
{
    QPoint p;
    if (QWindow* w = WindowAt(window, pos, p))
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
    else if (QWidget* client = QtBridge::GetClientWidget(&window))
        QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(pos.X(), pos.Y()));
}
