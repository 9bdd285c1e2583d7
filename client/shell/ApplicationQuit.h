#pragma once

// The ordinary end of the client: the event loop ends, and with it every
// aboutToQuit handler (the shut-down); without a running event loop the
// process exits with status 0 at once. Sent on the main thread.
void quitApplication();
