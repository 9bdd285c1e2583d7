#pragma once

class ConnectionAware;
class LoginManager;
class QLabel;
class QVBoxLayout;
class QWidget;

// What the login sheet, the reconnection sheet and the connection overlay
// share.
namespace ConnectionSheets {
// The login manager the object follows, when its data-layer source is one.
LoginManager *loginManagerOf(const ConnectionAware &object);
// The sheet's layout with its bold title line at the top.
QVBoxLayout *sheetLayout(QWidget *panel, QLabel **title);
} // namespace ConnectionSheets
