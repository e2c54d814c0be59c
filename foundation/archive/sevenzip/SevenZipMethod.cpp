/*
 * Finds 7z methods by identifier in one fixed table, which gives each its name, the number of
 * streams its decoder reads and its kind. Naming goes through the same lookup and falls back to
 * hexadecimal digits, so an error message can name an unknown method too.
 */
#include "foundation/archive/sevenzip/SevenZipMethod.h"

#include "foundation/archive/sevenzip/SevenZipFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>

using namespace SevenZipFormat;

namespace {

using Kind = SevenZipMethodKind;

// The search compares identifiers one by one, so the order of the rows is free, but a second row
// with the same identifier would not be found.
constexpr std::array kMethods = {
    SevenZipMethod {kMethodCopy, "Copy", 1, Kind::copy},
    SevenZipMethod {kMethodDelta, "Delta", 1, Kind::filter},
    SevenZipMethod {kMethodX86, "BCJ", 1, Kind::filter},
    SevenZipMethod {kMethodBcj2, "BCJ2", 4, Kind::bcj2},
    SevenZipMethod {kMethodPowerPc, "PPC", 1, Kind::filter},
    SevenZipMethod {kMethodIa64, "IA64", 1, Kind::filter},
    SevenZipMethod {kMethodArm, "ARM", 1, Kind::filter},
    SevenZipMethod {kMethodArmThumb, "ARMT", 1, Kind::filter},
    SevenZipMethod {kMethodSparc, "SPARC", 1, Kind::filter},
    SevenZipMethod {kMethodArm64, "ARM64", 1, Kind::filter},
    SevenZipMethod {kMethodRiscV, "RISCV", 1, Kind::notRead},
    SevenZipMethod {kMethodLzma, "LZMA", 1, Kind::lzma},
    SevenZipMethod {kMethodLzma2, "LZMA2", 1, Kind::lzma},
    SevenZipMethod {kMethodPpmd, "PPMd", 1, Kind::notRead},
    SevenZipMethod {kMethodBzip2, "BZip2", 1, Kind::bzip2},
    SevenZipMethod {kMethodDeflate, "Deflate", 1, Kind::deflate},
    SevenZipMethod {kMethodDeflate64, "Deflate64", 1, Kind::notRead},
    SevenZipMethod {kMethodAes, "7zAES", 1, Kind::aes},
};

} // namespace

const SevenZipMethod* findSevenZipMethod(uint64_t id)
{
    const auto found = std::find_if(
        kMethods.begin(), kMethods.end(), [id](const SevenZipMethod& method) { return method.id == id; });
    // Points into the constant table, so the result stays valid and the caller must not free it.
    return found == kMethods.end() ? nullptr : &*found;
}

std::string sevenZipMethodName(uint64_t id)
{
    if (const SevenZipMethod* method = findSevenZipMethod(id))
        return method->name;
    // A 64-bit identifier takes at most 16 hexadecimal digits and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(id));
    return text;
}
