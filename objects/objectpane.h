#pragma once
// What a sheet object needs of the grid pane it lies on, and its one way to the frame.
#include "toolkit/tools/pair.h"

#include <cstdint>

class SheetObject;

/// The grid pane's side of the sheet objects on it. The pane implements it; this default
/// selects nothing, so objects also live on a plain window (tests, tools). Sheet objects never
/// include the application: this interface and SendObjectCommand are all they see of it.
class ObjectPane
{
public:
    ObjectPane() = default;
    virtual ~ObjectPane() = default;
    ObjectPane(const ObjectPane&) = delete;
    ObjectPane& operator=(const ObjectPane&) = delete;

    /// The object was pressed with the left button at grabPoint (pixels of the object's own
    /// window): it becomes the pane's selected object and grabPoint its grab point.
    virtual void SelectObject(SheetObject* object, const Point& grabPoint);

    /// A pane that does nothing, for objects made without one.
    static ObjectPane& GetNone();
};

/// Passes a command id of a sheet object on to the main frame's dispatch, the way the grid
/// pane, the headers and the edit line send theirs. Every command of an object goes here.
void SendObjectCommand(uint16_t id);
