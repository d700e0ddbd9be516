// The note editor's entry point.
#include "noteserver/noteapplication.h"
#include "toolkit/win/toolkitmain.h"

namespace {

NoteApplication g_application;

} // namespace

int main(int argc, char** argv)
{
    return ToolkitMain(argc, argv);
}
