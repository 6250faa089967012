// The program's entry: the game reads no command line.
#include "app/Shell.h"

int main() { return QuillmoorMain(); }
