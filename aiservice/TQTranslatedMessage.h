/*
 * Keeps one text per language key of the reply; a text that was never set stays null, which the
 * description prints as "(null)".
 */
#pragma once

#include "aiservice/TQRestObject.h"

// One message in the service's languages.
class TQTranslatedMessage : public RestRecord<TQTranslatedMessage, TQRestObject> {
public:
    QString en;
    QString zh_tw;
    QString zh_cn;
    QString zh_hk;
    QString ja;
    QString fr;
    QString de;
    QString it;
    QString ko;
    QString es;

    static constexpr const char* kClassName = "TQTranslatedMessage";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};
