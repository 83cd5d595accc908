#pragma once

#include "tools/form_compiler/FormObject.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads the form text notation into a tree of objects and typed values:
//
//   object Form1: TForm1
//     Caption = 'Odejmowanie' + // continued on the next line
//       ' bitmap.'#13#10
//     Font.Style = [fsBold]
//     object Image2: TImage
//       Picture.Data = bitmap('picture-a.bmp')
//     end
//   end
//
// The text is UTF-8; strings become code page 1250. A picture reference
// names a bitmap file in the picture folder and becomes a "TBitmap" picture
// of the file's bytes. Any fault raises CompileError naming the
// file, line and column and what was expected there.
class FormTextParser {
public:
    // fileName is what messages call the text.
    FormTextParser(std::string_view text, std::string fileName,
                   std::filesystem::path pictureFolder);

    FormObject parse();

    // The form text in that file, with its pictures next to it.
    static FormObject parseFile(const std::filesystem::path& path);

private:
    struct Location {
        int line = 1;
        int column = 1;
    };

    Location locate(std::size_t at) const;
    [[noreturn]] void fail(std::size_t at, const std::string& message) const;
    void checkUtf8() const;

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool lookingAtWord(std::string_view word) const;
    std::string_view wordAt(std::size_t at) const;

    void skipSpaces();
    void skipBlank();
    void expectLineEnd(const char* after);
    void expect(char c, const char* message);

    FormObject parseObject(int depth);
    FormProperty parseProperty();
    std::string parseName(const char* what);
    std::string parseDottedName();

    FormPropertyValue parseValue();
    std::int32_t parseInteger();
    FormString parseString();
    void appendQuoted(std::string& utf8, std::vector<std::size_t>& origins);
    void appendCharacterCode(std::string& utf8, std::vector<std::size_t>& origins);
    bool continuesOnNextLine();
    std::string quotedUtf8();
    FormSet parseSet();
    FormBinary parseBinary();
    FormPicture parsePicture();

    std::string_view text_;
    std::string fileName_;
    std::filesystem::path pictureFolder_;
    std::size_t pos_ = 0;
};
