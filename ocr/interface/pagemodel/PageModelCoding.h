#pragma once

// The field readers and writers the page model's keyed archives share. A reader answers false when
// the field holds a value of the wrong kind (a damaged archive) and leaves a missing field at its
// empty value: 0, false, a null text, no items, as an archive written without the field reads.

#include "platform/core/KeyedArchive.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace PageModelCoding {

// The four frame fields "<prefix>FrameOriginX", "...OriginY", "...SizeWidth", "...SizeHeight".
void putFrame(QVariantMap& fields, const QString& prefix, const QRectF& frame);
bool takeFrame(const QVariantMap& fields, const QString& prefix, QRectF& frame);
// A finite number; an integer reads as its value.
bool takeDouble(const QVariantMap& fields, const QString& key, double& value);
bool takeInteger(const QVariantMap& fields, const QString& key, qint64& value);
bool takeBool(const QVariantMap& fields, const QString& key, bool& value);
bool takeText(const QVariantMap& fields, const QString& key, QString& value);

template <typename Model> QVariantList objectsOf(const QList<Model>& models)
{
    QVariantList objects;
    for (const Model& model : models)
        objects.append(QVariant::fromValue(model.encodeWithCoder()));
    return objects;
}

// The models of a list of archived objects, each read by Model::initWithCoder.
template <typename Model> bool takeModels(const QVariantMap& fields, const QString& key, QList<Model>& models)
{
    models.clear();
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return true;
    if (found->typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant& item : found->toList()) {
        if (item.typeId() != qMetaTypeId<KeyedArchive::Object>())
            return false;
        std::optional<Model> model = Model::initWithCoder(item.value<KeyedArchive::Object>());
        if (!model)
            return false;
        models.append(std::move(*model));
    }
    return true;
}

} // namespace PageModelCoding
