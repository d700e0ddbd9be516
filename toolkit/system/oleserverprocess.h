#pragma once
// Server programs: the embedding library starts one process per object and talks to it in
// frames over a socket pair.
#include "toolkit/system/olecli.h"

#include <string>

/// Starts program for the object: a bare name or relative path is looked for in the directory
/// of the running executable, never on the search path, and the program gets the arguments
/// "-Embedding" and the number of its end of the socket (no shell is involved). nullptr when it
/// cannot be started. The session ends (and the program sees its socket close) when it is
/// deleted.
OleServerSession* OleStartServerProcess(const std::string& program, uint32_t objectId);

/// The full path a server program name stands for (see OleStartServerProcess).
std::string OleResolveServerProgram(const std::string& program);

/// The request as a frame, and the frame as a request (the server's side).
struct OleFrame;
void OleRequestToFrame(const OleRequest& request, OleFrame& frame);
void OleFrameToRequest(const OleFrame& frame, OleRequest& request);
