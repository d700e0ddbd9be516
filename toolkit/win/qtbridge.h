#pragma once
// Internal to the window library: the conversions and hooks its .cpp files share. This header
// only names Qt classes (forward declarations); it is never included outside toolkit/win/*.cpp,
// and the public headers do not include it.
#include <cstdint>

class QButtonGroup;
class QColor;
class QDialog;
class QFont;
class QImage;
class QPainter;
class QRegion;
class QString;
class QStyle;
class QWidget;
class QMdiArea;
class QRect;
class QMenuBar;
class QKeyEvent;

class Bitmap;
class Color;
class Dialog;
class Font;
class KeyEvent;
class MenuBar;
class QEvent;
class OutputDevice;
class String;
class Window;
class WorkWindow;

class QtBridge
{
public:
    // Texts are Windows-1252 in the program and UTF-16 in Qt (qtbridge.cpp)
    static QString ToQString(const String& text);
    /// Characters Windows-1252 cannot hold become '?'.
    static String FromQString(const QString& text);
    /// A label with "~" before its mnemonic letter as Qt writes it ("&"; a real "&" doubled).
    static QString ToMnemonicText(const String& text);

    // File paths are the system's bytes in the program (DirEntry) and shown text in Qt; these
    // are the one place where they meet (qtbridge.cpp)
    /// The path as it reads: UTF-8, a byte that is no UTF-8 shown as U+FFFD.
    static QString PathToQString(const String& path);
    /// The bytes of a path as Qt shows it (a file dialog's answer): its UTF-8. Where Qt showed
    /// bytes that are no UTF-8 as U+FFFD, ResolveShownPath finds the real ones.
    static String PathFromQString(const QString& shown);
    /// A path that does not exist but shows U+FFFD where a file name of its folder has bytes
    /// that are no UTF-8 becomes that file's real name, when exactly one file of the folder
    /// reads so; any other path is returned as it is.
    static String ResolveShownPath(const String& path);
    /// The style of the system's controls (desktopstyle.cpp); the application owns it.
    static QStyle* CreateStyle();
    static QColor ToQColor(const Color& color);
    static Color FromQColor(const QColor& color);

    // Fonts (outputdevice.cpp)
    /// The face the font's name maps to through the substitution table.
    static QString MapFaceName(const Font& font);
    /// A Qt font for the given cell height and width in pixels (width 0: natural).
    static QFont ToQFont(const Font& font, int32_t pixelHeight, int32_t pixelWidth);
    /// A Qt font for a font whose size is in pixels of the screen (controls, dialogs).
    static QFont ToScreenQFont(const Font& font);
    /// The Qt font the device draws its text in: its current font at its own resolution.
    static QFont CurrentQFont(const OutputDevice& device);

    // Drawing targets of a device (outputdevice.cpp)
    /// Drawing goes into this image (not owned), or nowhere for nullptr.
    static void SetImageTarget(OutputDevice& device, QImage* image);
    /// Drawing goes through this open painter (not owned), e.g. on a printer page.
    static void SetPainterTarget(OutputDevice& device, QPainter* painter);
    /// Ends the painter the device keeps open on its image; call before reading, resizing or
    /// copying the image.
    static void FlushImage(OutputDevice& device);
    /// While set, every drawing is also clipped to this region in pixels (the invalid region
    /// during Paint); nullptr removes it.
    static void SetPaintClip(OutputDevice& device, const QRegion* region);
    static void SetResolution(OutputDevice& device, int32_t dpiX, int32_t dpiY);

    // Windows (window.cpp)
    /// A widget showing the window's image and delivering its events (the window's output
    /// area). Not yet attached.
    static QWidget* CreateCanvas(Window& window, QWidget* parent);
    /// Binds a window to its widgets: outer is what is placed and shown (a frame, an MDI child,
    /// a control), client the output area (the same widget for controls). canvas: the client
    /// shows the window's image (else Qt paints it).
    static void AttachWidget(Window& window, QWidget* outer, QWidget* client, bool canvas);
    static QWidget* GetWidget(const Window* window);
    /// The window's title as Qt shows it (a path title as it reads).
    static QString GetTitle(const Window& window);
    /// True when the window's output area shows its image (drawn by the program, not by Qt).
    static bool IsCanvas(const Window& window);
    /// The window a widget belongs to, or nullptr.
    static Window* GetWindow(const QWidget* widget);
    /// A child of parent was shown, hidden, moved or resized (frames then re-place their MDI
    /// client area; workwindow.cpp).
    static void ChildGeometryChanged(Window& parent);
    static QMdiArea* GetMDIArea(WorkWindow& frame);
    /// Where window index of count cascaded MDI children goes (mdiapplication.cpp); a new
    /// child takes the next such place.
    static QRect CascadeSlot(const QMdiArea& area, int count, int index);
    /// The image a device draws into (nullptr when none); the open painter is ended first.
    static const QImage* GetImage(const OutputDevice& device);
    /// The widget children of the window are placed in (the client area).
    static QWidget* GetClientWidget(const Window* window);
    /// The Qt key event being handled, when KeyInput was called for one; a control's default
    /// KeyInput hands it to the widget's own handling.
    static QKeyEvent* GetCurrentKeyEvent();
    /// Delivers an event to the widget's own Qt handling (no Toolkit handlers).
    static void DeliverNative(QWidget* widget, QEvent* event);
    /// Sets how deep native deliveries are nested and returns the old depth: a loop run from
    /// inside one (a dialog opened by a button's click) sets 0, so that its events reach the
    /// window handlers again.
    static int ExchangeNativeDepth(int depth);
    /// Keys: Qt to Toolkit (false for keys that are only a modifier) and back.
    static bool ToKeyEvent(const QKeyEvent& event, KeyEvent& result);
    static int ToQtKey(uint16_t code);
    static int ToQtModifiers(uint16_t modifiers);

    // Message loop (application.cpp): a loop that may fire timers is running while the depth
    // is positive (Execute, modal dialogs)
    static void EnterLoop();
    static void LeaveLoop();
    static int GetLoopDepth();
    /// Makes sure the timer and idle drivers exist once a Qt application does.
    static void EnsureLoopDriver();

    // Menus (menu.cpp): the accelerators of a menu bar; true when one fired
    static bool DispatchAccelerator(MenuBar* bar, const KeyEvent& key);
    /// Puts the bar's popups into a frame's Qt menu line (nullptr: empties it).
    static void FillMenuBar(QMenuBar* line, MenuBar* bar);

    // Dialogs (dialog.cpp): the exclusive group of radio buttons number group
    static QButtonGroup* GetRadioGroup(Dialog& dialog, int group);
    /// The Qt dialog of a dialog window.
    static QDialog* GetDialog(Dialog& dialog);

    // Bitmaps (bitmap.cpp)
    static QImage ToQImage(const Bitmap& bitmap);
};
