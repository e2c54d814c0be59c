/*
 * Appends one line's characters, with their boxes, to a text file that is opened and closed within
 * the call.
 */
#include "ocr/core/LineDump.h"

#include <cstdio>

void DumpLineCharacters(const PageNode* line, const char* path, const char* title)
{
    if (line == nullptr || path == nullptr)
        return;
    // Append mode keeps the dumps of earlier calls.
    std::FILE* file = std::fopen(path, "a");
    if (file == nullptr)
        return;
    if (title != nullptr)
        std::fprintf(file, "*****%s*****\n", title);
    int number = 1;
    for (const PageNode* character = line->firstChild; character != nullptr; character = character->next, ++number) {
        // A character without candidates shows its own code.
        const uint16_t code = character->candCount > 0 ? character->candCodes[0] : character->code;
        // The low byte goes first, so 0x40A4 is written as A4 40.
        const char text[3] = {static_cast<char>(code & 0xFF), (code >> 8) != 0 ? static_cast<char>(code >> 8) : ' ', 0};
        std::fprintf(file, "%2d %s(%4d %4d %4d %4d)\n", number, text, character->box.left, character->box.right,
            character->box.top, character->box.bottom);
    }
    std::fputs("\n\n", file);
    std::fclose(file);
}
