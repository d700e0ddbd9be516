#pragma once
// The settings of a print job: printer, output file, paper, orientation, resolution.
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"

#include <cstdint>

enum Orientation : uint16_t
{
    ORIENTATION_PORTRAIT = 0,
    ORIENTATION_LANDSCAPE = 1
};

/// The four margins of a page.
struct PageMargins
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const PageMargins&, const PageMargins&) = default;
};

/// A printer's settings as one value. It copies to and from a byte block (GetSize, Write,
/// Read) so that the program can keep and hand it on. An empty printer name means the PDF
/// printer, which writes the output file.
class JobSetup
{
public:
    JobSetup();

    const String& GetPrinterName() const { return m_printer; }
    void SetPrinterName(const String& name) { m_printer = name; }
    const String& GetOutputFile() const { return m_outputFile; }
    void SetOutputFile(const String& path) { m_outputFile = path; }
    /// The paper in tenths of a millimetre, as it lies (landscape swaps the sides).
    Size GetPaperSize() const;
    /// The paper upright, in tenths of a millimetre (A4: 2100 x 2970).
    const Size& GetPaperSizePortrait() const { return m_paper; }
    void SetPaperSizePortrait(const Size& size) { m_paper = size; }
    Orientation GetOrientation() const { return m_orientation; }
    void SetOrientation(Orientation orientation) { m_orientation = orientation; }
    /// The margins the printer cannot print on, tenths of a millimetre, as the paper lies.
    const PageMargins& GetMargins() const { return m_margins; }
    void SetMargins(const PageMargins& margins) { m_margins = margins; }
    /// The same margin on every side.
    void SetMargin(int32_t margin) { m_margins = PageMargins{margin, margin, margin, margin}; }
    /// The paper less the margins, tenths of a millimetre (at least 1 by 1).
    Size GetPrintableSize() const;
    /// Pixels per inch of the output (default 600).
    int32_t GetResolution() const { return m_resolution; }
    void SetResolution(int32_t dpi) { m_resolution = dpi; }

    // The byte block
    uint32_t GetSize() const;
    /// Writes GetSize bytes; false when size is smaller.
    bool Write(void* buffer, uint32_t size) const;
    /// Reads a block made by Write; false (and nothing changed) when it is not one.
    [[nodiscard]] bool Read(const void* data, uint32_t size);

    friend bool operator==(const JobSetup& a, const JobSetup& b);
    friend bool operator!=(const JobSetup& a, const JobSetup& b) { return !(a == b); }

private:
    String m_printer;
    String m_outputFile;
    Size m_paper = Size(2100, 2970);
    Orientation m_orientation = ORIENTATION_PORTRAIT;
    PageMargins m_margins;
    int32_t m_resolution = 600;
};
