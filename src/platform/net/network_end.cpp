/*
 * Forwards the application's end and restart to the one shared NetworkThread.
 */
#include "platform/net/network_end.h"

#include "platform/net/network_thread.h"

namespace platform {

void stopNetwork() {
  NetworkThread::shared().stop();
}

void startNetwork() {
  NetworkThread::shared().start();
}

}  // namespace platform
