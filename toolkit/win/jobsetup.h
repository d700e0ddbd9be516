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
    /// The margin the printer cannot print on, each side, tenths of a millimetre.
    int32_t GetMargin() const { return m_margin; }
    void SetMargin(int32_t margin) { m_margin = margin; }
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
    int32_t m_margin = 0;
    int32_t m_resolution = 600;
};
