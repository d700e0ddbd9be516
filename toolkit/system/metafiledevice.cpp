/*
 * Records what is drawn from the constructor on; Close stops the recording and builds a metafile
 * from its bytes.
 */
#include "toolkit/system/metafiledevice.h"

#include "toolkit/system/wmfwriter.h"

MetaFileDevice::MetaFileDevice(const MapMode& map, const Size& size) : OutputDevice(OUTDEV_VIRDEV)
{
    EnableOutput(false);
    ChangeMapMode(map);
    // The map mode must be set first, since size is given in its units.
    m_sizePixel = LogicToPixel(size);
    m_recording.ChangePrefMapMode(map);
    m_recording.ChangePrefSize(size);
    m_recording.Record(*this);
}

MetaFileDevice::~MetaFileDevice()
{
    m_recording.Stop();
}

HMETAFILE MetaFileDevice::Close()
{
    m_recording.Stop();
    const std::vector<uint8_t> bytes = WmfWriter::Write(m_recording);
    return CreateMetaFileFromBytes(bytes.data(), uint32_t(bytes.size()));
}

Size MetaFileDevice::GetOutputSizePixel() const
{
    return m_sizePixel;
}
