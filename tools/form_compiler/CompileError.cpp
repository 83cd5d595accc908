/*
 * Builds the compiler's error texts, putting the place before the message when one is given, as in
 * "main.txt:12:5: message".
 */
#include "tools/form_compiler/CompileError.h"

CompileError::CompileError(const std::string& message) : std::runtime_error(message) {}

CompileError CompileError::at(const std::string& file, int line, int column,
                              const std::string& message)
{
    return CompileError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                        message);
}
