/*
 * Passes the command line to run_main and returns its result.
 */
#include "run/run_main.h"

int main(int argc, char** argv) { return murvendi::run_main(argc, argv); }
