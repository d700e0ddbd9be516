#pragma once
// The small black squares around the selected sheet object, for resizing it.
#include "toolkit/win/button.h"

/// A 5 x 5 pixel black square on the grid pane with the cross pointer. It reacts to the press
/// of the left button (its click link fires then, not on the release) and to no other button.
/// The grid pane owns, places, shows and hides it; it has no state of its own.
class SizeHandle : public Button
{
public:
    static constexpr int32_t SIZE = 5;

    explicit SizeHandle(Window* parent);
    ~SizeHandle() override;

    void MouseButtonDown(const MouseEvent& event) override;
    void Paint(const Rectangle& rect) override;
};
