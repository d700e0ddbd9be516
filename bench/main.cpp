// Every benchmark program runs with the program's resources installed, as the application
// installs them at its start: the sheet core shows their texts.
#include "resources/resources.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InstallResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
