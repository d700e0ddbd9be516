#pragma once
// A recorded drawing: a list of actions with a preferred size and map mode.
#include "toolkit/tools/pair.h"
#include "toolkit/win/mapmode.h"

#include <cstdint>
#include <vector>

class MetaAction;
class OutputDevice;

/// A drawing recorded from an OutputDevice (Record ... Stop) or built action by action, and
/// played back onto any device. It owns its actions. A drawing may instead wrap a system
/// (Windows) metafile handle, which the embedding stand-ins manage through the hooks below.
class GDIMetaFile
{
public:
    GDIMetaFile() = default;
    /// Copies every action (and copies a wrapped system metafile through the copy hook).
    GDIMetaFile(const GDIMetaFile& other);
    GDIMetaFile& operator=(const GDIMetaFile& other);
    ~GDIMetaFile();

    // Actions
    uint32_t GetActionCount() const { return uint32_t(m_actions.size()); }
    /// nullptr past the end.
    MetaAction* GetAction(uint32_t index) const;
    /// Appends and takes ownership; false when memory runs out (the action is then deleted).
    bool AddAction(MetaAction* action);
    /// Removes every action and the wrapped system metafile; keeps size and map mode.
    void Clear();

    // Preferred size (in units of the preferred map mode) and map mode
    const Size& GetPrefSize() const { return m_prefSize; }
    void ChangePrefSize(const Size& size) { m_prefSize = size; }
    const MapMode& GetPrefMapMode() const { return m_prefMapMode; }
    void ChangePrefMapMode(const MapMode& map) { m_prefMapMode = map; }

    // Recording: every call on the device is appended until Stop (or the device goes away)
    void Record(OutputDevice& device);
    void Stop();
    bool IsRecording() const { return m_device != nullptr; }

    // Playing
    /// Resets the play position (playing always starts from the first action).
    void WindStart() {}
    /// Plays the actions as recorded, in the device's current state.
    void Play(OutputDevice& device) const;
    /// Plays the drawing scaled so that its preferred size fills size at pos (both in the
    /// device's logical units); the device's state is saved and restored around it.
    void Play(OutputDevice& device, const Point& pos, const Size& size) const;

    // A wrapped system metafile (0: none)
    void SetSysMetaFile(uint16_t handle);
    uint16_t GetSysMetaFile() const { return m_sysHandle; }
    bool IsSysMetaFile() const { return m_sysHandle != 0; }
    /// Hooks of the system metafile stand-in: copy a handle (0 on failure), delete one, play
    /// one into a device's rectangle (prefSize: the drawing's preferred size, the window of a
    /// metafile that names none).
    struct SysHooks
    {
        uint16_t (*copy)(uint16_t handle) = nullptr;
        void (*destroy)(uint16_t handle) = nullptr;
        void (*play)(uint16_t handle, OutputDevice& device, const Point& pos, const Size& size,
                     const Size& prefSize) = nullptr;
    };
    static void SetSysHooks(const SysHooks& hooks);

private:
    friend class OutputDevice;
    void CopyFrom(const GDIMetaFile& other);

    std::vector<MetaAction*> m_actions;
    Size m_prefSize;
    MapMode m_prefMapMode;
    OutputDevice* m_device = nullptr;
    uint16_t m_sysHandle = 0;
};
