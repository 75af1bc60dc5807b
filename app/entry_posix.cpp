/*
 * Outside Windows the process starts here and hands its arguments to vaun_main.
 */
#include "app/app.h"

int main(int argc, char** argv) { return vaun::client::vaun_main(argc, argv); }
