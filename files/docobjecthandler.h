#pragma once
// The place where the sheet's charts and embedded objects join the document file.
class ByteReader;
class ByteWriter;

/// Reads and writes the records of the objects that lie on a sheet (REC_CHART, REC_OBJECT).
/// The document codec knows only their tags; the objects live above the files layer, so the
/// application hands an implementation to the document filter. Without one, a document's
/// object records end the reading (they carry no length, so they cannot be skipped) and a
/// save writes no object records. Not owned by the codec.
class DocObjectHandler
{
public:
    virtual ~DocObjectHandler() = default;

    /// The rest of a REC_CHART record after its tag. True when more records may follow;
    /// false stops the reading (the sheet keeps what was read).
    virtual bool ReadChart(ByteReader& in) = 0;
    /// The rest of a REC_OBJECT record after its tag; as ReadChart.
    virtual bool ReadEmbeddedObject(ByteReader& in) = 0;
    /// The records of every object, in the order of the sheet's object list. False when the
    /// writing failed.
    virtual bool WriteObjects(ByteWriter& out) = 0;
};
