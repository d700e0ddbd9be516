#pragma once
// A device that records what is drawn on it into a Windows metafile.
#include "toolkit/system/metafile.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/outputdevice.h"

/// An output device without pixels whose drawing becomes a standard Windows metafile: the
/// picture an embedded object's server hands over, or a recorded drawing turned into a system
/// metafile. It starts in the frame's map mode; its output size is the frame. Drawing in any
/// map mode is converted into the frame's units (see WmfWriter). Text is measured as on the
/// screen.
class MetaFileDevice : public OutputDevice
{
public:
    /// A frame of size in units of map (its origin is the frame's top left corner).
    MetaFileDevice(const MapMode& map, const Size& size);
    ~MetaFileDevice() override;

    /// Ends the recording and makes a metafile of it; 0 when memory runs out. Drawing after
    /// Close is not recorded; a second Close gives another metafile of the same drawing.
    HMETAFILE Close();
    /// The drawing recorded so far.
    const GDIMetaFile& GetRecording() const { return m_recording; }
    Size GetOutputSizePixel() const override;

private:
    GDIMetaFile m_recording;
    Size m_sizePixel;
};
