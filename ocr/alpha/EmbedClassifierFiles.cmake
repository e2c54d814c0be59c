# Turns classifier files into one C++ source that answers each by its path below a root folder,
# through the function a frame's header declares:
#   cmake "-DFILES=<file>|<file>..." -DROOT=<folder> -DOUTPUT=<source> -DHEADER=<include path>
#     -DFUNCTION=<name> -P EmbedClassifierFiles.cmake
string(REPLACE "|" ";" inputs "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(input IN LISTS inputs)
  file(RELATIVE_PATH name "${ROOT}" "${input}")
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "alignas(8) const uint8_t kFile${index}[] = {\n${bytes}0};\n")
  string(APPEND entries "    EmbeddedFile {\"${name}\", {kFile${index}, sizeof kFile${index} - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}" "// Generated from the classifier files below ${ROOT}; do not edit.\n"
  "#include \"${HEADER}\"\n\n#include <array>\n\n"
  "namespace {\n${arrays}\n"
  "struct EmbeddedFile {\n    std::string_view name;\n    std::span<const uint8_t> bytes;\n};\n\n"
  "const std::array<EmbeddedFile, ${index}> kFiles = {\n${entries}};\n}\n\n"
  "std::span<const uint8_t> ${FUNCTION}(std::string_view name)\n{\n"
  "    for (const EmbeddedFile& file : kFiles) {\n        if (file.name == name)\n            return file.bytes;\n    }\n"
  "    return {};\n}\n")
