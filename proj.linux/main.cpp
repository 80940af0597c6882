// Process entry on Linux: forwards to the same start-up as the Windows entry point.
#include "GameEntry.h"

int main(int argc, char** argv) {
    return runGame(argc, argv);
}
