/*
 * Compiles a form text and an icon file into C++ source holding a resource table and, if a fourth
 * argument is given, the bare binary form as well. run turns any standard exception into a message
 * and exit code 1, so compile reports failure only by throwing. Inputs are read and converted
 * before the first output is opened, so an error in them touches no output.
 */
#include "tools/form_compiler/FormCompilerCommand.h"

#include "platform/classes/Resources.h"
#include "tools/form_compiler/CompileError.h"
#include "tools/form_compiler/FormBinaryWriter.h"
#include "tools/form_compiler/FormTextParser.h"
#include "tools/form_compiler/IconFileSplitter.h"
#include "tools/form_compiler/PendingFile.h"
#include "tools/form_compiler/ResourceTableWriter.h"
#include "tools/form_compiler/WholeFile.h"

#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr const char* usage = "usage: form_compiler FORM_TEXT ICON_FILE OUT_CPP [OUT_FORM_BIN]";

std::vector<std::uint8_t> readIcon(const std::string& path)
{
    std::string reason;
    auto bytes = readWholeFile(path, reason);
    if (!bytes) {
        throw CompileError(path + ": cannot read the icon file: " + reason);
    }
    // Moves the bytes out of the optional instead of copying them.
    return std::move(*bytes);
}

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

int FormCompilerCommand::run(std::span<const std::string> arguments, std::ostream& errors)
{
    if (arguments.size() != 3 && arguments.size() != 4) {
        errors << usage << '\n';
        return 1;
    }
    try {
        compile(arguments);
        return 0;
    } catch (const std::exception& e) {
        errors << "form_compiler: " << e.what() << '\n';
        return 1;
    }
}

void FormCompilerCommand::compile(std::span<const std::string> arguments)
{
    const std::vector<std::uint8_t> form =
        FormBinaryWriter::write(FormTextParser::parseFile(arguments[0]));
    const IconFileSplitter icon(readIcon(arguments[1]), arguments[1]);

    ResourceTableWriter table;
    table.add(RT_RCDATA, "TFORM1", polishLanguage, form);
    table.add(RT_GROUP_ICON, "MAINICON", polishLanguage, icon.group());
    for (std::size_t i = 0; i < icon.images().size(); ++i) {
        // Numbered from 1, so the image at index 0 is "#1"; Windows reads a name with "#" as a
        // numeric resource id.
        table.add(RT_ICON, "#" + std::to_string(i + 1), polishLanguage, icon.images()[i]);
    }

    // Every output is complete on disk before any takes its place.
    std::vector<std::unique_ptr<PendingFile>> outputs;
    // Needs a name of its own, because bytesOf only points into the string.
    const std::string source = table.source();
    outputs.push_back(std::make_unique<PendingFile>(arguments[2], bytesOf(source)));
    if (arguments.size() == 4) {
        outputs.push_back(std::make_unique<PendingFile>(arguments[3], form));
    }
    for (const auto& output : outputs) {
        output->commit();
    }
}
