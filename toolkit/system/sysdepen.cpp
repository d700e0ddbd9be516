/*
 * Connects GDIMetaFile to the system metafile functions through three hooks: copy, destroy and
 * play. SethMetaFile installs the hooks before it hands over a handle. ConvertToSysMetaFile turns
 * recorded actions into bytes, makes a handle from them and has the drawing wrap it.
 */
#include "toolkit/system/sysdepen.h"

#include "toolkit/system/wmfwriter.h"
#include "toolkit/win/gdimetafile.h"

namespace {

uint16_t Copy(uint16_t handle)
{
    return CopyMetaFile(handle);
}

void Destroy(uint16_t handle)
{
    (void)DeleteMetaFile(handle);
}

void Play(uint16_t handle, OutputDevice& device, const Point& pos, const Size& size,
          const Size& prefSize)
{
    (void)PlayMetaFile(device, handle, pos, size, prefSize);
}

} // namespace

void Sysdepen::InstallHooks()
{
    GDIMetaFile::SysHooks hooks;
    hooks.copy = Copy;
    hooks.destroy = Destroy;
    hooks.play = Play;
    GDIMetaFile::SetSysHooks(hooks);
}

bool Sysdepen::IsSysMetaFile(const GDIMetaFile& mtf)
{
    return mtf.IsSysMetaFile();
}

HMETAFILE Sysdepen::GethMetaFile(const GDIMetaFile& mtf)
{
    return mtf.GetSysMetaFile();
}

void Sysdepen::SethMetaFile(GDIMetaFile& mtf, HMETAFILE mf)
{
    InstallHooks();
    mtf.SetSysMetaFile(mf);
}

bool Sysdepen::ConvertToSysMetaFile(GDIMetaFile& mtf)
{
    if (mtf.IsSysMetaFile())
        return true;
    const std::vector<uint8_t> bytes = WmfWriter::Write(mtf);
    const HMETAFILE mf = CreateMetaFileFromBytes(bytes.data(), uint32_t(bytes.size()));
    if (!mf)
        return false;
    // Nothing in the drawing has changed up to here, so the failure return above leaves it whole.
    // Size and map mode are read before Clear and set again after it.
    const Size size = mtf.GetPrefSize();
    const MapMode map = mtf.GetPrefMapMode();
    mtf.Clear();
    mtf.ChangePrefSize(size);
    mtf.ChangePrefMapMode(map);
    SethMetaFile(mtf, mf);
    return true;
}
