#pragma once

#include "records/CorvanOfficeFileNode.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class Blob;

// One template file on its way from the template server into a template
// folder: the transfer (replaced when a new connection takes the download
// over), the file's address and the catalogue entry's UUID, with what the
// import needs once the file is here.
class TemplateDownloadOperation
{
public:
    std::shared_ptr<Blob> blob;
    QUrl remoteFileURL;
    QString templateUUID;

    // The catalogue entry, the kind folder that receives the file and, for
    // an update, the template node the new file replaces.
    QVariantMap templateMetadata;
    CorvanOfficeFileNode targetParentNode;
    std::optional<CorvanOfficeFileNode> replaceNode;
};
