#pragma once
// A window on screen: an output device with a place, children and event handlers.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/keyevent.h"
#include "toolkit/win/mouseevent.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/pointer.h"
#include "toolkit/win/winbits.h"

#include <cstdint>
#include <memory>

struct ResControl;
struct ResDialog;

/// A window. Its creator owns and deletes it; deleting a window does not delete its child
/// windows (their owners do), it only detaches them.
///
/// Drawing model: every window the program paints itself keeps an image of its output area.
/// Every drawing call renders into that image at once, inside Paint or outside it (XOR
/// cursors, inversions, tracking lines); the screen only shows the image. Invalidate adds an
/// area to the window's invalid region; when the message loop comes round (or Update is
/// called) the region is erased with the background brush and Paint runs clipped to it.
/// Exposing a window never calls Paint; showing or resizing it invalidates it.
///
/// Coordinates: positions and sizes in pixels, relative to the parent's output area (top-level
/// windows: the screen). Mouse positions are pixels of the receiving window's output area.
class Window : public OutputDevice
{
public:
    explicit Window(Window* parent, WinBits style = 0);
    /// The item `id` of kind RCK_WINDOW in the parent dialog's resource, placed and shown as
    /// the resource says.
    Window(Window* parent, const ResId& id);
    ~Window() override;

    // Family
    Window* GetParent() const;
    uint16_t GetChildCount() const;
    Window* GetChild(uint16_t index) const;
    WinBits GetStyle() const;
    /// True when this window is an ancestor of (or is) the other.
    bool IsChild(const Window* other) const;

    // Visibility and state
    void Show();
    void Hide();
    /// The window's own show state, whatever its parents' state is.
    bool IsVisible() const;
    void Enable(bool enable = true);
    void Disable() { Enable(false); }
    bool IsEnabled() const;
    /// Above its siblings.
    void ToTop();
    virtual void SetText(const String& text);
    /// A title that is a file path (the system's bytes, not Windows-1252): shown as the name
    /// reads, whatever its characters; GetText gives the path.
    void SetPathText(const String& path);
    virtual String GetText() const;

    // Placement, pixels. A top-level window is placed by the area inside the system's title bar
    // and border; GetPosPixel reads the same, so a position read back and set again stays put.
    void SetPosSizePixel(const Point& pos, const Size& size);
    void SetPosSizePixel(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        SetPosSizePixel(Point(x, y), Size(width, height));
    }
    void ChangePosPixel(const Point& pos);
    Point GetPosPixel() const;
    void ChangeSizePixel(const Size& size);
    /// The whole window, frame included.
    Size GetSizePixel() const;
    /// The area the window draws in (and its children live in).
    Size GetOutputSizePixel() const override;
    Point OutputToScreenPixel(const Point& pos) const;
    Point ScreenToOutputPixel(const Point& pos) const;

    // Painting
    /// Invalidates the whole output area and the child windows.
    void Invalidate();
    /// A rectangle in logical units.
    void Invalidate(const Rectangle& rect);
    /// The window itself, not its children.
    void InvalidateForeground();
    void InvalidateForeground(const Rectangle& rect);
    /// Removes the area from the invalid region.
    void Validate();
    /// Paints the pending invalid regions of this window and its children now.
    void Update();
    /// Moves the pixels of the output area (and the child windows) by dx, dy pixels and
    /// invalidates the part that was uncovered.
    void Scroll(int32_t dx, int32_t dy);
    /// Only the pixels inside rect (logical units); child windows stay.
    void Scroll(int32_t dx, int32_t dy, const Rectangle& rect);

    // Input
    /// Gives the keyboard focus to this window. LoseFocus of the old focus window and GetFocus
    /// of this one are called before it returns.
    void GrabFocus();
    bool HasFocus() const;
    static Window* GetFocusWindow();
    /// Every mouse event goes to this window, in its coordinates, until ReleaseMouse.
    void CaptureMouse();
    void ReleaseMouse();
    bool IsMouseCaptured() const;
    static Window* GetCaptureWindow();
    void ChangePointer(const Pointer& pointer);
    const Pointer& GetPointer() const;
    /// Where the mouse is, in pixels of the output area.
    Point GetPointerPosPixel() const;

    // Handlers; the defaults: Paint draws nothing, KeyInput passes the key to the parent
    // window (controls: to their own editing), the others do nothing.
    virtual void Paint(const Rectangle& rect);
    virtual void MouseButtonDown(const MouseEvent& event);
    virtual void MouseButtonUp(const MouseEvent& event);
    virtual void MouseMove(const MouseEvent& event);
    virtual void KeyInput(const KeyEvent& event);
    virtual void Resize();
    virtual void Move();
    virtual void GetFocus();
    virtual void LoseFocus();
    /// Top-level and MDI windows: activation changes.
    virtual void Activate();
    virtual void Deactivate();

    /// Within a dialog built from a resource: that resource's item of the given kind and id.
    const ResControl* FindResControl(uint16_t kind, uint16_t id) const;
    /// The dialog resource this window was built from, or nullptr.
    const ResDialog* GetResDialog() const;

protected:
    struct NativeTag
    {
    };
    /// For subclasses whose Qt widget is made in their own .cpp and attached there.
    Window(Window* parent, WinBits style, NativeTag);
    /// Subclasses that were built from a dialog resource call this to record it.
    void SetResDialog(const ResDialog* resource);
    void ImplDrawn() override;

private:
    friend class QtBridge;
    friend class CanvasWidget;
    friend class WindowBridge;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
