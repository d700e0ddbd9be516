#pragma once
// An application whose documents are MDI children of the application window.
#include "toolkit/win/application.h"

#include <cstdint>
#include <vector>

class MDIWindow;
class PopupMenu;

/// Keeps the MDI children in creation order and the active one.
class MDIApplication : public Application
{
public:
    MDIApplication();
    ~MDIApplication() override;

    /// The active MDI child (also while the application is in the background), or nullptr.
    MDIWindow* GetActiveWindow() const;
    uint16_t GetWindowCount() const;
    MDIWindow* GetWindow(uint16_t index) const;
    /// The popup that lists the MDI children (their titles are appended when it opens;
    /// choosing one activates it); nullptr: none. Returns the previous one.
    PopupMenu* ChangeMDIMenu(PopupMenu* menu);
    PopupMenu* GetMDIMenu() const;

    // Arrangement of the children in the client area
    void Cascade();
    void Tile();
    /// One above the other, each the full width.
    void Horizontal();
    /// Side by side, each the full height.
    void Vertical();
    /// Lines up minimised children.
    void Arrange();
    /// Asks every child to close (its Close), on a copy of the list; stops at the first that
    /// refuses. True when every one closed.
    bool CloseAll();

    // Called by MDIWindow
    void ImplRegister(MDIWindow* window);
    void ImplUnregister(MDIWindow* window);
    void ImplActivated(MDIWindow* window);

private:
    std::vector<MDIWindow*> m_windows;
    MDIWindow* m_active = nullptr;
    PopupMenu* m_mdiMenu = nullptr;
};
