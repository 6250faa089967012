// OpenUrl.h: opens a web address in the desktop's browser (stands in for ShellExecuteA "open").
// Only http and https addresses are handed on; false when refused or when nothing could open it.
#pragma once

namespace plat {
bool OpenUrl(const char* url);
}
