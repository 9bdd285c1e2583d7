#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The keys of "templates.plist" and of its template dictionaries, and how a
// text value is read from them; shared by the catalogue and the downloads.
namespace TemplateCatalogue {

inline const QString TemplatesKey = QStringLiteral("templates");
inline const QString DefaultMaxKey = QStringLiteral("default_max_application_version");
inline const QString UUIDKey = QStringLiteral("template_uuid");
inline const QString MinKey = QStringLiteral("min_application_version");
inline const QString MaxKey = QStringLiteral("max_application_version");
inline const QString ReplacementKey = QStringLiteral("replacement_template_uuid");
inline const QString TemplateURLKey = QStringLiteral("template_url");
inline const QString SampleURLKey = QStringLiteral("template_sample_url");
inline const QString ParentFolderLabelKey = QStringLiteral("parent_directory_node_label");
inline const QString LanguageCodeKey = QStringLiteral("language_code");

// A text value of a catalogue dictionary; anything else counts as missing.
inline std::optional<QString> text(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

} // namespace TemplateCatalogue
