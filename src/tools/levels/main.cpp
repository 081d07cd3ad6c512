/*
 * Passes the arguments after the program's name to LevelsTool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/levels/LevelsTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return LevelsTool(std::cout, std::cerr).Run(args);
}
