// oquz: the command-line host of the savings-incentive module.
#include <cstdlib>
#include <iostream>

#include "cli/commands.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(true);
  return oquz::cli::main_with(argc, argv, {std::cin, std::cout, std::cerr}, std::getenv("OQUZ_HOME"));
}
