#include "lhacommand.h"
#include "lhastate.h"
#include "workfile.h"

int main(int argc, char** argv) {
    resetLhaState();
    installWorkFileCleanup();
    return lhaMain(argc, argv);
}
