// mkpack: builds a resource pack from a folder.
// Usage: mkpack FOLDER OUTFILE
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkpack FOLDER OUTFILE\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    return out ? 0 : 1;
}
