/*
 * Hands over the command line; the result becomes the exit code.
 */
#include "app/RunMode.h"

int main(int argc, char** argv) { return cr::RunFromCommandLine(argc, argv); }
