/*
 * Hands the command line to the game and returns its exit code.
 */
#include "app/DesktopGame.h"

int main(int argc, char** argv) { return app::DesktopGame::Main(argc, argv); }
