// agentapp: the field-agent application. See --help.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <iostream>

#include "app/app_options.h"
#include "app/app_run.h"
#include "platform/foundation/heap_policy.h"
#include "platform/render/session_bus.h"

int main(int argc, char** argv) {
  // No core dump, whatever the shell allowed: the memory of a crash holds
  // the session key, the app token and the password. The limit (soft and
  // hard, inherited by the page drawer) stops a core file; not dumpable
  // also stops a dump handed to a program (core_pattern's "|") and another
  // process of the same user reading this one's memory.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  // libcurl, in the HTTP plug-in, brings GnuTLS along (through librtmp and
  // libldap), which this application never calls; the libraries that do call
  // it set it up themselves. Without this, GnuTLS would set itself up as it
  // loads (its PKCS #11 modules, the trust store) for nothing. Set before any
  // thread starts; a value from the environment stays.
  setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);
  // The window's library never starts a session bus by forking this
  // process (see session_bus.h).
  platform::render::settleSessionBus();
  platform::keepFreedHeapMemory();
  std::string error;
  auto options = parseAppOptions(argc, argv, error);
  if (!options) {
    std::cerr << "agentapp: " << error << "\n(agentapp --help tells the arguments)\n";
    return 2;
  }
  if (options->help) {
    std::cout << appHelpText();
    return 0;
  }
  return endProcess(runApplication(*options, argc, argv));
}
