#pragma once
// The link between recorded drawings and the system's metafile handles.
#include "toolkit/system/metafile.h"

class GDIMetaFile;

/// A recorded drawing (GDIMetaFile) may wrap a system metafile instead of holding actions: it
/// then owns the handle, copies it with itself, deletes it when cleared, and plays it with the
/// metafile player. These operations connect the two.
class Sysdepen
{
public:
    /// True when the drawing wraps a system metafile.
    static bool IsSysMetaFile(const GDIMetaFile& mtf);
    /// The wrapped metafile (0: none); the drawing keeps it.
    static HMETAFILE GethMetaFile(const GDIMetaFile& mtf);
    /// The drawing wraps the metafile from now on and owns it; a metafile it wrapped before is
    /// deleted. Its actions, preferred size and map mode are left as they are.
    static void SethMetaFile(GDIMetaFile& mtf, HMETAFILE mf);
    /// Records the drawing's actions into a system metafile (see WmfWriter) and makes the
    /// drawing wrap it instead of holding the actions; preferred size and map mode stay. True
    /// for a drawing that already wraps one; false (and the drawing unchanged) when memory runs
    /// out.
    static bool ConvertToSysMetaFile(GDIMetaFile& mtf);
    /// Connects the drawings to the metafile handles (done by SethMetaFile and
    /// ConvertToSysMetaFile; harmless to repeat).
    static void InstallHooks();
};
