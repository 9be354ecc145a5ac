// oquz: the command-line host of the savings-incentive module.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
  CLI::App app{"oquz: the savings-incentive module of the savings-and-credit suite"};
  app.require_subcommand(0, 1);
  CLI11_PARSE(app, argc, argv);
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
  }
  return 0;
}
