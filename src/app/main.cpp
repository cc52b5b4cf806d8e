// agentapp: the field-agent application. See --help.
#include <iostream>

#include "app/app_options.h"
#include "app/app_run.h"

int main(int argc, char** argv) {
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
  return runApplication(*options, argc, argv);
}
