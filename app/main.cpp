#include "app/Launcher.h"

int main(int argc, char** argv) { return cr::Launcher::Main(argc, argv); }
