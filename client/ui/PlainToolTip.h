#pragma once

class QString;

// The text for a tool tip that shows it as written. A tool tip renders its
// text as HTML whenever it looks like HTML, and names, notes and file names
// from records or from other programs may; such text comes back escaped.
QString plainToolTip(const QString &text);
