#include "tools/form_compiler/FormCompilerCommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // A program may be started without even its own name.
    const std::vector<std::string> arguments(argc > 0 ? argv + 1 : argv, argv + argc);
    return FormCompilerCommand::run(arguments, std::cerr);
}
