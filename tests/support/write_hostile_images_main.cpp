// Writes the hostile and real image files of the tests into a folder and
// prints their names, one a line, for the tests that drive whole programs.
// Usage: write_hostile_images FOLDER

#include <cstdio>
#include <exception>

#include "support/hostile_images.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    try {
        for (const fw::test::HostileImage& c : fw::test::WriteHostileImages(argv[1]))
            std::printf("%s\n", c.strName.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_hostile_images: %s\n", error.what());
        return 1;
    }
    return 0;
}
