#include "tools/mkdemo/MkDemo.h"

bool GenerateDemoSounds(const std::string& outDir) { return true; }
