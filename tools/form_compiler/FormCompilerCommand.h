#pragma once

#include <ostream>
#include <span>
#include <string>

// The form_compiler program:
//
//   form_compiler FORM_TEXT ICON_FILE OUT_CPP [OUT_FORM_BIN]
//
// compiles the form text into the form stream and stores it, with the icon
// split into its group and images, in the resource table source OUT_CPP;
// OUT_FORM_BIN, if given, receives the bare form stream. Outputs are written
// only when everything succeeded.
class FormCompilerCommand {
public:
    // The arguments after the program's name. Returns the exit status, 0 or
    // 1; messages go to errors.
    static int run(std::span<const std::string> arguments, std::ostream& errors);

private:
    static void compile(std::span<const std::string> arguments);
};
