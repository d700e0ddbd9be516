#pragma once
// The test program's application object (made in main.cpp).
#include <string>
#include <vector>

/// The words the application's Main received last (through ToolkitMain).
const std::vector<std::string>& TestMainWords();
