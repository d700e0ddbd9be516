#pragma once
// An embedded object of another program on a sheet.
#include "objects/sheetobject.h"

class OleObject;

/// The window of an embedded object: it shows the object's picture, moves like every sheet
/// object after a delayed click (the timer's default 1 ms), opens the object in its server on
/// a double click (verb 0), gives the object its size when resized, and shows the object's
/// errors in message boxes. It owns the object and frees it (and so its server session) when
/// it goes.
class EmbeddedObject : public SheetObject
{
public:
    /// A visible object window over object (taken over); the object's size becomes the
    /// window's, its title the object's class.
    EmbeddedObject(Window* parent, ObjectPane* pane, const Rectangle& anchor,
                   const Rectangle& pixelRect, OleObject* object);
    ~EmbeddedObject() override;

    ObjectType GetType() const override { return OT_OBJECT; }
    /// The picture into rect (device units); the device's state is the same afterwards.
    void Draw(OutputDevice& device, const Rectangle& rect) override;
    OleObject& GetObject() const { return *m_object; }

    // Window handlers
    void MouseButtonDown(const MouseEvent& event) override;
    /// White, then the picture at the top left in the object's own size.
    void Paint(const Rectangle& rect) override;
    void Resize() override;
    /// A double click: the server opens the object (verb 0).
    void OpenObject() override;
    /// The object's change link: its error in a box (the error stays), or after a change its
    /// size, title and a repaint.
    long ShowStatus(OleObject* object);

private:
    /// The window's output size in hundredths of a millimetre.
    Size GetSizeHmm() const;

    OleObject* m_object; // owned
};
