#include "tools/mkdemo/MkDemo.h"

bool GenerateDemoPictures(const std::string& outDir) { return true; }
