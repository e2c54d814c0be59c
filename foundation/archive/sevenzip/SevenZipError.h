#pragma once

// How the 7z container reports a failure: a kind that callers can act on and a message for people.
// Inside the container a failure travels as the exception SevenZipFailure; the public operations of
// the reader, the writer and the extraction catch it and answer a SevenZipStatus instead.

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

enum class SevenZipErrorKind {
    none,
    cannotOpen, // the file or folder could not be opened or created
    notAnArchive, // no 7z signature
    damaged, // a header, a size or a checksum does not fit
    unsupported, // a method or a header feature this container does not decode
    passwordRequired, // encrypted data and no password given
    wrongPassword, // encrypted data that does not decode under the given password
    unsafeEntry, // an entry would land outside the destination folder
    nameTooLong, // an entry name that no file system takes
    io, // reading or writing the disk failed, or memory ran out
    noSpace, // the entries need more room than the destination's file system has free
    cancelled,
};

struct SevenZipStatus {
    SevenZipErrorKind kind = SevenZipErrorKind::none;
    std::string message;

    bool ok() const { return kind == SevenZipErrorKind::none; }
};

class SevenZipFailure : public std::runtime_error {
public:
    SevenZipFailure(SevenZipErrorKind kind, const std::string& message)
        : std::runtime_error(message)
        , m_kind(kind)
    {
    }

    SevenZipErrorKind kind() const { return m_kind; }
    SevenZipStatus status() const { return {m_kind, what()}; }

private:
    SevenZipErrorKind m_kind;
};

// Progress of a long operation as a fraction from 0.0 to 1.0; answering false cancels it.
using SevenZipProgress = std::function<bool(double fraction)>;

// Runs body and turns the failures that can escape it into a status.
template <typename Body> SevenZipStatus sevenZipGuarded(Body&& body)
{
    try {
        body();
        return {};
    } catch (const SevenZipFailure& failure) {
        return failure.status();
    } catch (const std::filesystem::filesystem_error& error) {
        // The library's text holds internal paths; the reason is what a person can act on.
        return {SevenZipErrorKind::io, "Reading or writing the disk failed: " + error.code().message()};
    } catch (const std::bad_alloc&) {
        return {SevenZipErrorKind::io, "Not enough memory"};
    } catch (const std::exception& error) {
        return {SevenZipErrorKind::io, error.what()};
    }
}
