// The Wine test fixture's two steps, run by ctest around every wine.* test:
//   wine_prefix make   makes the tests' Wine prefix afresh (on a virtual
//                      display of its own) and starts one wineserver that
//                      stays up for the whole run
//   wine_prefix stop   stops that wineserver and whatever still runs in it

#include <chrono>
#include <exception>
#include <iostream>
#include <string>

#include "VirtualDisplay.h"
#include "WinePrefix.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Make(const e2e::WinePrefix& prefix) {
  const auto start = std::chrono::steady_clock::now();
  {
    e2e::VirtualDisplay display;
    prefix.Make(display.Name());
  }
  std::cout << "made the Wine prefix " << prefix.Directory() << " in " << SecondsSince(start)
            << " s\n";
  prefix.StartServer();
  std::cout << "its wineserver runs until wine_prefix stop\n";
}

void Stop(const e2e::WinePrefix& prefix) {
  const auto start = std::chrono::steady_clock::now();
  prefix.StopServer();
  std::cout << "stopped the wineserver of " << prefix.Directory() << " in " << SecondsSince(start)
            << " s\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string step = argc == 2 ? argv[1] : "";
  if (step != "make" && step != "stop") {
    std::cerr << "usage: wine_prefix make|stop\n";
    return 2;
  }
  try {
    const e2e::WinePrefix prefix = e2e::WinePrefix::OfTheTests();
    if (step == "make")
      Make(prefix);
    else
      Stop(prefix);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "wine_prefix " << step << ": " << error.what() << "\n";
    return 1;
  }
}
