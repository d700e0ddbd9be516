#pragma once
// Turns a recorded drawing into a standard Windows metafile (WMF).
#include <cstdint>
#include <vector>

class GDIMetaFile;

/// The metafile bytes (18-byte header, records, end record) of a drawing's actions.
///
/// The metafile's window is (0, 0) to the drawing's preferred size, in units of its preferred
/// map mode (map mode anisotropic, so a player fits the window into its target rectangle);
/// every action's coordinates are converted from the map mode in force for it into those units
/// and limited to 16 bits. Without a preferred size the window is the extent of what is drawn.
/// Rectangles, ellipses, arcs and pies include their right and bottom edges, as on our devices,
/// so their metafile rectangles reach one screen pixel further. Attributes are written only
/// before the first drawing that uses them after they changed; pens, brushes and fonts are
/// created, selected, and the previous one deleted. The bytes depend on nothing but the actions
/// (no font is measured), so the same drawing always gives the same bytes.
///
/// Approximations of what the format cannot hold: clip regions of polygons clip to their
/// bounding rectangle; the dot patterns (BRUSH_25 to BRUSH_75) are opaque pattern brushes even
/// when transparent; stretched text and kerned text without every distance are spaced evenly;
/// outline and shadow fonts are plain; icons draw nothing.
class WmfWriter
{
public:
    /// The metafile of the drawing. A drawing that wraps a system metafile gives that
    /// metafile's bytes.
    static std::vector<uint8_t> Write(const GDIMetaFile& mtf);
};
