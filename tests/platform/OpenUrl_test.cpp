#include <gtest/gtest.h>

#include "platform/OpenUrl.h"

// Only web addresses reach the desktop's opener: nothing here may start a program or open a file.
TEST(OpenUrl, RefusesEverythingButHttpAndHttps) {
    for (const char* url : {static_cast<const char*>(nullptr), "", "file:///etc/passwd", "javascript:alert(1)",
                            "ftp://example.org/", "/usr/bin/xterm", "httpx://example.org", "http:", " https://a.example"})
        EXPECT_FALSE(plat::OpenUrl(url)) << (url ? url : "(null)");
}
