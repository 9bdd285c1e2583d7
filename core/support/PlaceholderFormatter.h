#pragma once

#include <QString>
#include <QStringList>

// Fills the placeholders of a text from a language table: "%@" takes the
// next argument in order, "%1$@", "%2$@", ... the argument of that position
// (a translation may reorder them), "%%" is a percent sign. Every other "%"
// stays as it stands ("Tax1 Rate (%)"). A placeholder without its argument
// becomes empty. The only formatter for such texts: QString::arg would read
// "%1$@" as "%1" followed by "$@".
namespace PlaceholderFormatter {

QString format(const QString &text, const QStringList &arguments);

} // namespace PlaceholderFormatter
