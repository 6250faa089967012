// The program's entry: the game reads no command line.
#include "runtime/Shell.h"

int main() { return QuillmoorMain(); }
