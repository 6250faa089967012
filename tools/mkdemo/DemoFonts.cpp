#include "tools/mkdemo/MkDemo.h"

bool GenerateDemoFonts(const std::string& outDir) { return true; }
