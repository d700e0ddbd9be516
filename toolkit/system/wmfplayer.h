#pragma once
// Draws the records of a standard Windows metafile (WMF) onto one of our output devices.
#include "toolkit/tools/pair.h"

#include <cstdint>

class OutputDevice;

/// Plays metafile bytes onto any output device.
///
/// The metafile's window (its window origin and extent records) is fitted into the target
/// rectangle; isotropic map modes keep the aspect ratio; the fixed map modes (metric, English,
/// twips) draw at their physical size with the y axis upwards; a metafile without a window uses
/// the default window given, else one unit per pixel. Played: window origin, extent, offset
/// and scale; map mode; save and restore of the state; creating, selecting and deleting pens,
/// brushes (solid, hatched, null, DIB patterns), fonts and regions; text and background
/// colours and background mode; binary raster operations; polygon fill mode; text alignment;
/// move and line; rectangle, round rectangle, ellipse, arc, pie, chord, polyline, polygon,
/// polypolygon; text out and extended text out (opaque and clipping rectangles, distances);
/// pixels; intersecting, excluding and offsetting the clip and selecting a clip region; pattern
/// blits; DIB bit blits, DIB stretch blits and stretched DIBs; the end record. Everything else
/// is skipped by its size; objects that are not understood still take their slot, so later
/// indices stay right.
///
/// Damaged input never reads outside the bytes: a record shorter than 3 words or longer than
/// what is left ends the playing, parameters a record lacks count as 0, and counts of points,
/// characters and bitmaps are checked against the record. Unknown records cannot make it loop.
class WmfPlayer
{
public:
    /// Plays the metafile (header and records, byteCount bytes) into the rectangle at pos with size
    /// (logical units of the device). The device's state (map mode, attributes, clipping) is
    /// saved before and restored after. False when the bytes do not begin with a metafile
    /// header.
    static bool Play(const uint8_t* bytes, uint32_t byteCount, OutputDevice& device,
                     const Point& pos, const Size& size, const Size& defaultWindow = Size());
};
