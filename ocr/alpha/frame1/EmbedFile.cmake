# Turns a binary file into a C++ source that answers it as a byte span:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DFUNCTION=<name> -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <cstdint>\n#include <span>\n\n"
  "namespace {\nalignas(8) const uint8_t kBytes[] = {\n${bytes}0};\n}\n\n"
  "std::span<const uint8_t> ${FUNCTION}()\n{\n    return {kBytes, sizeof kBytes - 1};\n}\n")
