#pragma once

// Entry names of an archive as paths on this system: UTF-16 to UTF-8, and the check that keeps an
// extracted entry inside its destination folder.

#include <filesystem>
#include <optional>
#include <string>

// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string sevenZipUtf8(const std::u16string& text);

// The entry's path relative to the destination: "/"-separated, empty and "." parts dropped. None
// for a name that is absolute, climbs out with "..", or names no file at all.
std::optional<std::filesystem::path> sevenZipSafeRelativePath(const std::u16string& name);
