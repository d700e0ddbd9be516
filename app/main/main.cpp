// The program's entry point. The application object arrives with the
// application shell; until then tbx only says what it is.
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("Tabrix 1.0\n");
    return 0;
}
