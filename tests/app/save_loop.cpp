// save_loop <kind> <file>: saves the two versions of a file of that kind in turn with the program's
// writer, for ever. Prints "saved" once the first save is complete, so that a kill after that line
// always finds a file; the test kills the program at a moment of its choosing.

#include "saved_files.h"

#include <cstdio>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: save_loop <kind> <file>" << std::endl;
        return 2;
    }
    try {
        vemo::testing::SaveVersion(argv[1], argv[2], 0);
        std::puts("saved");
        std::fflush(stdout);
        for (int generation = 1;; generation ^= 1)
            vemo::testing::SaveVersion(argv[1], argv[2], generation);
    } catch (const std::exception& error) {
        std::cerr << "save_loop: " << error.what() << std::endl;
        return 1;
    }
}
