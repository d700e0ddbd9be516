// The program's entry point: the one application object, and the Toolkit's start-up, which
// calls SheetApplication::Main with the command line split into words.
#include "app/sheetapplication.h"
#include "toolkit/win/toolkitmain.h"

namespace {

SheetApplication g_application;

} // namespace

int main(int argc, char** argv)
{
    return ToolkitMain(argc, argv);
}
