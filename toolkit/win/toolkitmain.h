#pragma once
// The program's start: hand main's arguments to the Toolkit.

/// Requires the one application object (else shows "no instance of class Application" in a
/// box titled "Toolkit-Error" and returns 1); creates the Qt application unless one exists
/// (Qt's own options are taken from the arguments) and calls Application::Main with at most 40
/// of the remaining arguments as its words (word 0 the program), each as the system gave it:
/// the bytes of a file name, blanks included. Returns the exit status (0).
int ToolkitMain(int argc, char** argv);
