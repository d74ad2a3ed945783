/*
 * Opens any closed standard streams, then runs the program.
 */
#include "app/StandardStreams.h"
#include "app/StartUp.h"

int main(int argc, char** argv) {
    StandardStreams::OpenClosedOnes();
    return StartUp::Run(argc, argv);
}
