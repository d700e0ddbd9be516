#pragma once
// The program's start: hand main's arguments to the Toolkit.

/// Requires the one application object (else shows "no instance of class Application" in a
/// box titled "Toolkit-Error" and returns 1); creates the Qt application unless one exists
/// (Qt's own options are taken from the arguments), joins the remaining arguments with blanks
/// and splits them at blanks into at most 40 words (word 0 the program), and calls
/// Application::Main with them. Returns the exit status (0).
int ToolkitMain(int argc, char** argv);
