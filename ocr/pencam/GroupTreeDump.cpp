/*
 * Writes a grouping tree to a file by walking groups, their lines and their pieces through the
 * next links. The name is checked before the file is opened, and a failed write doesn't stop the
 * walk but turns the final answer false.
 */
#include "ocr/pencam/GroupTreeDump.h"

#include "ocr/core/OcrEngineState.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool isPlainFileName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    // Both kinds of slash are refused, so the name can't lead into another folder.
    return std::strpbrk(name, "/\\") == nullptr;
}

int width(const PageNode* node)
{
    return node->box.right - node->box.left + 1;
}

int height(const PageNode* node)
{
    return node->box.top - node->box.bottom + 1;
}

} // namespace

bool DumpGroupTree(const char* name, const PageNodePool& pool)
{
    const char* folder = ocrEngineState().values.debugFolder;
    if (folder[0] == '\0' || !isPlainFileName(name))
        return false;
    // No separator is added, so the folder value has to end with one for the file to land inside
    // it.
    const std::string path = std::string(folder) + name;
    // This mode empties an existing file of the same name.
    std::FILE* file = std::fopen(path.c_str(), "w+");
    if (file == nullptr)
        return false;
    bool written
        = std::fprintf(file, "#Group = %d,   #Line = %d,   #Character = %d \n", static_cast<int>(pool.blockCount),
              static_cast<int>(pool.lineCount), static_cast<int>(pool.charCount))
        > 0;
    // The numbers run on through the whole tree and don't restart with each group or line.
    int groupNumber = 0, lineNumber = 0, charNumber = 0;
    for (const PageNode* group = pool.firstTop; group != nullptr; group = group->next) {
        written &= std::fprintf(file, "Group %d : (%d,%d)->(%d,%d) \n", groupNumber++, group->box.left, group->box.top,
                       group->box.right, group->box.bottom)
            > 0;
        for (const PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            written &= std::fprintf(file, "    Line %d : (%d,%d)->(%d,%d) W=%3d H=%3d\n", lineNumber++, line->box.left,
                           line->box.top, line->box.right, line->box.bottom, width(line), height(line))
                > 0;
            for (const PageNode* piece = line->firstChild; piece != nullptr; piece = piece->next) {
                // Ten slots of two bytes, low byte first, with blanks for unused slots. The codes
                // are written raw, so 0x0E01 gives the bytes 01 and 0E and the file isn't pure
                // text.
                char cells[20];
                for (int i = 0; i < 10; ++i) {
                    const bool code = i < piece->candCount;
                    cells[2 * i] = code ? static_cast<char>(piece->candCodes[i] & 0xFF) : ' ';
                    cells[2 * i + 1] = code ? static_cast<char>(piece->candCodes[i] >> 8) : ' ';
                }
                written &= std::fwrite(cells, 1, sizeof cells, file) == sizeof cells;
                written &= std::fprintf(file, "        Char %3d : (%4d,%4d)->(%4d,%4d) W=%3d H=%3d\n", charNumber++,
                               piece->box.left, piece->box.top, piece->box.right, piece->box.bottom, width(piece),
                               height(piece))
                    > 0;
            }
            written &= std::fputc('\n', file) != EOF;
        }
    }
    // Closing flushes buffered output, so a full disk may show up here first; the file is closed
    // even after an earlier failure.
    written &= std::fclose(file) == 0;
    return written;
}
