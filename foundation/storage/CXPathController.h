#pragma once

// The user's standard folders. Documents is the XDG documents folder, Library the application's
// data folder and Caches its cache folder. Keeps no state; callable from any thread once the
// application object has its organisation and application names.

#include <QString>

class CXPathController {
public:
    // Empty when the system gives no such folder.
    static QString documentsDirectory();
    static QString libraryDirectory();
    static QString cachesDirectory();
    static QString homeDirectory();
    static QString tempDirectory();
};
