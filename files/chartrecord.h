#pragma once
// The document record of a chart (REC_CHART), as plain fields.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <cstdint>
#include <vector>

/// Where a sheet object lies, as its record stores it: the anchor cells (left column, top row,
/// right column, bottom row), the pixel offset of its window from the anchor's top-left cell
/// and the window's size in pixels.
struct ObjectPlace
{
    Rectangle anchor;
    Point pixelOffset;
    Size sizePx;
};

/// The persistent fields of a chart. The codec checks nothing here; the reader cuts what it
/// reads to the grid (see DocReader::ReadChartRecord).
struct ChartRecord
{
    ObjectPlace place;
    uint16_t chartType = 1;
    Rectangle dataRange; // cells
    uint8_t textRow = 0;
    uint8_t textColumn = 0;
    uint8_t threeD = 1;
    uint8_t valuesInColumns = 0;
    Font headlineFont; // sizes in tenths of a millimetre, as the chart keeps them
    Font labelFont;
    String headline;
};

/// An embedded object's record (REC_OBJECT): its place and the bytes of its object stream,
/// which the objects layer reads and writes (a 36-byte header announcing the lengths of two
/// names, a native part and a picture part, then those parts).
struct ObjectRecord
{
    ObjectPlace place;
    std::vector<uint8_t> objectStream;
};
