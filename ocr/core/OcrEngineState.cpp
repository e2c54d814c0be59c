/*
 * Keeps the engine's data files mapped by slot and serves the folder, cancel and version calls on
 * the one shared state. mapFile builds a path from the data folder and passes it to mapPath, and
 * both empty the slot first, so a slot never holds two mappings. The data folder has to be set
 * before mapFile is used, since the name is simply appended to it.
 */
#include "ocr/core/OcrEngineState.h"

#include "foundation/core/DataFileMapper.h"

#include <cstdio>
#include <cstring>

OcrEngineState::~OcrEngineState()
{
    for (size_t i = 0; i < m_files.size(); ++i)
        unmapFile(static_cast<EngineDataFile>(i));
}

bool OcrEngineState::mapFile(EngineDataFile slot, const char* fileName)
{
    unmapFile(slot);
    if (fileName == nullptr)
        return false;
    char path[kDataFolderSize + 64];
    // No separator is added here; setFolder has already ended the folder with one. A folder of 263
    // characters still leaves room for a name of 64.
    const int length = std::snprintf(path, sizeof path, "%s%s", values.dataFolder, fileName);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path || !mapPath(slot, path))
        return false;
    // Recorded only now because mapPath clears the slot's name on its way through unmapFile.
    m_fileNames[static_cast<size_t>(slot)] = fileName;
    return true;
}

bool OcrEngineState::mapPath(EngineDataFile slot, const char* path)
{
    unmapFile(slot);
    if (path == nullptr)
        return false;
    int32_t size = 0;
    void* base = mapDataFileReadOnly(path, nullptr, nullptr, &size);
    if (base == nullptr)
        return false;
    m_files[static_cast<size_t>(slot)] = {static_cast<const uint8_t*>(base), size};
    return true;
}

// Also accepts an empty slot, which makes it usable before every mapping and in the destructor.
void OcrEngineState::unmapFile(EngineDataFile slot)
{
    MappedDataFile& file = m_files[static_cast<size_t>(slot)];
    if (file.mapped())
        unmapDataFile(const_cast<uint8_t*>(file.base), nullptr, file.size);
    file = {};
    m_fileNames[static_cast<size_t>(slot)].clear();
}

bool OcrEngineState::recognizerInstalled(EngineRecognizer recognizer) const
{
    const auto index = static_cast<size_t>(recognizer);
    // CJK recognisers are looked up in their own array, as their lineModules slots are unused.
    if (index < kCjkRecognizerCount)
        return values.cjkRecognizers[index] != &NotAvailable::cjkRecognizer();
    return index < kRecognizerCount && values.lineModules[index] != &NotAvailable::lineRecognizer();
}

void OcrEngineState::reset()
{
    for (size_t i = 0; i < m_files.size(); ++i)
        unmapFile(static_cast<EngineDataFile>(i));
    values = Values {};
    cancelFlag.store(0);
}

OcrEngineState& ocrEngineState()
{
    // Constructing the state calls the NotAvailable accessors, so those objects are complete
    // before it and destroyed after it.
    static OcrEngineState state;
    return state;
}

namespace {

// Copies the path into a folder field of the engine state with its separator; 0 when it cannot.
int setFolder(char* target, const char* folder)
{
    if (folder == nullptr || folder[0] == '\0')
        return 0;
    const size_t length = std::strlen(folder);
    const char last = folder[length - 1];
    const bool hasSeparator = last == '/' || last == '\\';
    // In the 264-byte field, 263 characters fit if the last is a separator, otherwise 262.
    if (length + (hasSeparator ? 0 : 1) >= OcrEngineState::kDataFolderSize)
        return 0;
    std::memcpy(target, folder, length);
    size_t end = length;
    if (!hasSeparator)
        target[end++] = '/';
    // Writes the terminator and wipes the rest of a longer earlier folder.
    std::memset(target + end, 0, OcrEngineState::kDataFolderSize - end);
    return 1;
}

} // namespace

int OcrSetDataFolder(const char* folder)
{
    return setFolder(ocrEngineState().values.dataFolder, folder);
}

int OcrSetDebugFolder(const char* folder)
{
    return setFolder(ocrEngineState().values.debugFolder, folder);
}

int OcrRequestCancel()
{
    ocrEngineState().cancelFlag.store(1);
    return 1;
}

int OcrTakeCancelRequest()
{
    // Reading and clearing in one atomic step keeps a request raised meanwhile by another thread
    // from being lost.
    return ocrEngineState().cancelFlag.exchange(0) != 0 ? 1 : 0;
}

int OcrGetVersionText(char* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return 0;
    const int length = std::snprintf(buffer, capacity, "OcrEngine Version : %s", LORIMEL_VERSION);
    if (length < 0)
        return 0;
    // snprintf returns the uncut length, so a 10-byte buffer must answer 9 here.
    return static_cast<int>(static_cast<size_t>(length) < capacity ? static_cast<size_t>(length) : capacity - 1);
}
