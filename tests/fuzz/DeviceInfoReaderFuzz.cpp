// Feeds arbitrary bytes to the reader of the paired pen's record as the settings file keeps it: the
// keyed archive and the record's field checks. A record that reads must archive and read back equal.

#include "penlink/TQDeviceInfoModel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<TQDeviceInfoModel> model = TQDeviceInfoModel::unarchivedModel(bytes)) {
        if (TQDeviceInfoModel::unarchivedModel(model->archivedData()) != model)
            std::abort();
        (void)model->description();
    }
    return 0;
}
