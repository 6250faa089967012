// ScopedEnv.h: an environment variable set for a test's lifetime (SDL's drivers read theirs on start).
#pragma once

#include <cstdlib>
#include <string>

class CScopedEnv {
public:
    CScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~CScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};
