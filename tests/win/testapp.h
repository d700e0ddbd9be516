#pragma once
// The test program's application object (made in main.cpp).
#include <string>
#include <vector>

/// The words the application's Main received last (through ToolkitMain).
const std::vector<std::string>& TestMainWords();

/// Hands the tests' own resource tables (menu bar 9000, dialogs 9100 and 9101, message boxes
/// 9200-9203, tool box 9300, bitmaps 9400-9402, pointer 1000) to the window library.
void InstallTestResources();
