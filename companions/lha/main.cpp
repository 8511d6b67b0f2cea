#include "lhacommand.h"
#include "lhastate.h"

int main(int argc, char** argv) {
    resetLhaState();
    return lhaMain(argc, argv);
}
