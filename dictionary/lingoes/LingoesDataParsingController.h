#pragma once

// The conversion of an LD2 dictionary as the importer calls it: on the calling thread, with a
// completion that receives whether it succeeded.

#include <QString>

#include <functional>

class LingoesDataParsingController {
public:
    void parseInflatedFileFromLd2File(
        const QString& ld2Path, const QString& folder, const std::function<void(bool)>& completionHandler);
};
